#pragma once
// What the host tests do before the application object exists, as the host's main does:
// preferences go to a throw-away HOME and there is no keychain, so nobody signs in.
#include "host_window.h"

#include <QTemporaryDir>
#include <QtGlobal>

namespace orvane::test {

inline void prepareHostTestProcess()
{
    static QTemporaryDir* home = new QTemporaryDir;
    qputenv("HOME", home->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home->path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    orvane::host::prepareProcess();
}

} // namespace orvane::test
