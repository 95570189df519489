#pragma once

#include "visual_package.h"

namespace orvane::visuals {

/// The one definition of the visual package format: JSON from a "visualpackage" fence or a
/// tool result, and the bare URL of a legacy "html-url" fence. Never throws.
class VisualPackageCodec {
public:
    /// Checks in order: JSON object, kind, runtime version, then the members of the kind.
    [[nodiscard]] static VisualPackageParseResult parse(const QString& text);
    /// A bare URL on the allowed origin becomes a remote package 800 px high.
    [[nodiscard]] static VisualPackageParseResult parseLegacyHtmlUrl(const QString& text);
    /// The one host remote visuals may come from (over HTTPS), fixed by the build.
    [[nodiscard]] static QString allowedOriginHost();
};

} // namespace orvane::visuals
