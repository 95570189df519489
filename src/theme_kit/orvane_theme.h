#pragma once

#include "shell_tokens.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace orvane {

/// The theme in effect for the whole window. The root view sets `dark` from the theme mode;
/// screens read `tokens` (never hard-coded colours).
class OrvaneTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(orvane::OrvaneShellTokens* tokens READ tokens NOTIFY changed)
public:
    explicit OrvaneTheme(QObject* parent = nullptr);

    [[nodiscard]] bool dark() const { return m_dark; }
    void setDark(bool dark);
    [[nodiscard]] OrvaneShellTokens* tokens() const;

Q_SIGNALS:
    void changed();

private:
    bool m_dark = true;
};

} // namespace orvane
