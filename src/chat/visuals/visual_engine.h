#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace orvane {

/// Where visual web views get their shared profile. The part that links QtWebEngine is a
/// library of its own, loaded here on first use (visual_engine_api.h).
class VisualEngine : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    static VisualEngine* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    /// Registers the runtime page's scheme; start-up calls it before the web engine starts
    /// (WebViewSupport's hook). False when the engine library cannot be loaded.
    Q_INVOKABLE static bool prepare();

    /// The off-the-record profile every visual shares, with the request interceptor and the
    /// runtime page's scheme handler; null when the engine library cannot be loaded.
    Q_INVOKABLE QObject* profile();
    /// The script every visual page gets before its own (window.orvaneHost).
    Q_INVOKABLE [[nodiscard]] QString hostScript() const;
};

} // namespace orvane
