#pragma once

#include "onboarding/domain/invite_url.h"

#include <QStringList>

#include <optional>

class QImage;

namespace orvane {

/// What a picture showed: the texts of the QR codes in it and the first invite link among them.
struct InviteQrScan {
    QStringList texts;
    std::optional<InviteUrl> invite;

    [[nodiscard]] bool sawCode() const { return !texts.isEmpty(); }
};

/// Reads invite QR codes from camera frames and picked pictures. Works on the picture's
/// luminance, so colour, alpha and pixel format do not matter.
class InviteQrDecoder {
public:
    /// Pictures larger than this on their longer side are scaled down first: a phone photo
    /// decodes as well at this size, in a fraction of the time.
    static constexpr int maxSide = 1600;

    [[nodiscard]] static InviteQrScan scan(const QImage& image);
};

} // namespace orvane
