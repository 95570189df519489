#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace orvane {
class UrlLauncher;
}

namespace orvane::markdown {

/// Opens the links of answers with the platform's URL launcher (the system browser or mail
/// client). Only http, https and mailto addresses leave the app; anything else is refused.
class MarkdownLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static MarkdownLinks* create(QQmlEngine* engine, QJSEngine* scriptEngine);
    /// `launcher` must outlive this object (the registry's lives for the run).
    explicit MarkdownLinks(UrlLauncher* launcher, QObject* parent = nullptr);
    ~MarkdownLinks() override;

    /// Opens `address`; false when it is not a safe link or nothing could open it.
    Q_INVOKABLE bool open(const QString& address) const;

private:
    std::unique_ptr<UrlLauncher> m_ownLauncher;
    UrlLauncher* m_launcher = nullptr;
};

} // namespace orvane::markdown
