#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "platform/platform_facilities.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QtQuickTest>

using namespace Qt::StringLiterals;
using namespace orvane;

/// Records the addresses the view asks the platform to open.
class RecordingUrlLauncher final : public UrlLauncher {
public:
    bool open(const QUrl& url) override
    {
        opened.append(url.toString());
        return true;
    }
    QStringList opened;
};

/// What the Markdown view under test is wired to, and a few looks into it.
class Fixture : public QObject {
    Q_OBJECT
public:
    Fixture() { launcher = &registry.put<UrlLauncher>(std::make_shared<RecordingUrlLauncher>()); }

    /// Addresses opened so far.
    Q_INVOKABLE QStringList openedUrls() const { return static_cast<RecordingUrlLauncher*>(launcher)->opened; }
    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE QString clipboardHtml() const
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data ? data->html() : QString();
    }
    Q_INVOKABLE void clearClipboard() const { QGuiApplication::clipboard()->clear(); }
    /// Formula images in a view's document.
    Q_INVOKABLE int imageCount(QQuickTextDocument* document) const
    {
        int images = 0;
        for (QTextBlock block = document->textDocument()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                images += it.fragment().charFormat().isImageFormat() ? 1 : 0;
        }
        return images;
    }
    /// Where pictures of the view go, or "" when none are wanted.
    Q_INVOKABLE QString shotFolder() const { return qEnvironmentVariable("ORVANE_MARKDOWN_SHOTS"); }

    ServiceRegistry registry;
    UrlLauncher* launcher = nullptr;
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() { m_fixture = std::make_unique<Fixture>(); }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(u"qrc:/"_s);
        setAppRegistry(&m_fixture->registry);
        engine->rootContext()->setContextProperty(u"Fixture"_s, m_fixture.get());
    }

private:
    std::unique_ptr<Fixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(markdown_view, Setup)
#include "setup.moc"
