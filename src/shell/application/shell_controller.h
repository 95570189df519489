#pragma once

#include "core/observable/observable.h"

#include <QObject>
#include <QString>

namespace orvane {

/// The shell's destinations, in sidebar order.
enum class ShellDestination {
    Conversations,
    Account,
    Wechat
};

[[nodiscard]] QString shellDestinationName(ShellDestination destination);

/// Which destination the signed-in shell shows and whether the sliding sidebar is out. Lives for
/// the run, so both survive sign-out and sign-in.
class ShellController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    ObservableValue<ShellDestination> destination { ShellDestination::Conversations };
    ObservableValue<bool> sidebarVisible { false };

    void select(ShellDestination value) { destination.set(value); }
    void toggleSidebar() { sidebarVisible.set(!sidebarVisible.get()); }
    void hideSidebar() { sidebarVisible.set(false); }
};

} // namespace orvane
