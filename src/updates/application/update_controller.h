#pragma once

#include "core/observable/observable.h"

#include <QObject>
#include <QString>

#include <optional>

namespace orvane {

/// The phase of an in-app update. Checking, downloading and installing belong to the host's
/// "Check for Updates…" entry on the desktop, so the in-app state never leaves Idle.
enum class UpdatePhase {
    Idle
};

/// A release the app could update to.
struct UpdateDescription {
    QString version;
    QString downloadPageUrl;

    bool operator==(const UpdateDescription&) const = default;
};

/// The in-app update state behind the banner slot above the shell. On the desktop it stays at
/// rest: nothing available, no progress, no error, not dismissed.
class UpdateController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    ObservableValue<UpdatePhase> phase { UpdatePhase::Idle };
    ObservableValue<std::optional<UpdateDescription>> availableUpdate;
    /// Fraction 0–1 of a running download.
    ObservableValue<double> downloadProgress { 0.0 };
    ObservableValue<std::optional<QString>> errorText;
    ObservableValue<bool> dismissed { false };

    void onInit() { }
    void onClose() { }
};

} // namespace orvane
