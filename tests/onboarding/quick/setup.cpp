#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "onboarding/application/onboarding_controller.h"
#include "onboarding/data/workspace_store.h"
#include "onboarding/domain/server_catalog.h"
#include "platform/preference_store.h"
#include "privacy/application/consent_controller.h"
#include "privacy/data/consent_store.h"
#include "support/quick_language.h"

#include <QImage>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQuickTest>

#include <qrencode.h>

using namespace Qt::StringLiterals;
using namespace orvane;

/// What the screens under test are wired to: an OnboardingController over an in-memory
/// workspace store, with the base URLs it applies recorded, and the consent controller the
/// camera permission is asked through.
class Fixture : public QObject {
    Q_OBJECT
public:
    /// Chinese texts (true) or English (false), as when the user switches language.
    Q_INVOKABLE void useChinese(bool chinese) { language.useChinese(chinese); }

    Fixture()
    {
        auto controller = std::make_shared<OnboardingController>(
            store, [this](const QString& url) { appliedUrls.append(url); });
        m_controller = controller.get();
        registry.put(std::move(controller));
        registry.put(std::make_shared<ConsentController>(ConsentStore::open(preferences)));
    }

    /// The display name of the active workspace, or "".
    Q_INVOKABLE QString activeDisplayName() const
    {
        const auto id = store.getActiveId();
        for (const Workspace& workspace : store.list()) {
            if (id && workspace.id == *id)
                return workspace.displayName;
        }
        return {};
    }
    Q_INVOKABLE int workspaceCount() const { return int(store.list().size()); }
    Q_INVOKABLE QString lastAppliedUrl() const { return appliedUrls.value(appliedUrls.size() - 1); }
    Q_INVOKABLE QString lockedServerUrl() const { return ServerCatalog::builtIn().lockedServerUrl(); }
    /// A PNG file holding a QR code of `text`, as a picked file's URL.
    Q_INVOKABLE QUrl writeQrPicture(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        QRcode* code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
        const int scale = 6;
        const int side = (code->width + 8) * scale;
        QImage image(side, side, QImage::Format_Grayscale8);
        image.fill(255);
        QPainter painter(&image);
        for (int y = 0; y < code->width; ++y) {
            for (int x = 0; x < code->width; ++x) {
                if (code->data[y * code->width + x] & 1)
                    painter.fillRect((x + 4) * scale, (y + 4) * scale, scale, scale, Qt::black);
            }
        }
        painter.end();
        QRcode_free(code);
        const QString path = m_pictures.filePath(u"qr-%1.png"_s.arg(++m_pictureCount));
        image.save(path);
        return QUrl::fromLocalFile(path);
    }

    /// A fresh start: no workspaces, the controller waiting for input.
    Q_INVOKABLE void reset()
    {
        preferences.remove(WorkspaceStore::workspacesKey);
        preferences.remove(WorkspaceStore::activeIdKey);
        appliedUrls.clear();
        m_controller->state.set(OnboardingState::Awaiting);
        m_controller->cancelUnencrypted();
    }

    MemoryPreferenceStore preferences;
    WorkspaceStore store { preferences };
    QStringList appliedUrls;
    ServiceRegistry registry;
    test::QuickLanguage language;

private:
    OnboardingController* m_controller = nullptr;
    QTemporaryDir m_pictures;
    int m_pictureCount = 0;
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    // The fixture needs the application object (its sockets and timers), which the test
    // main makes only after this object.
    void applicationAvailable() { m_fixture = std::make_unique<Fixture>(); }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(u"qrc:/"_s);
        setAppRegistry(&m_fixture->registry);
        engine->rootContext()->setContextProperty(u"Fixture"_s, m_fixture.get());
        m_fixture->language.setEngine(engine);
    }

private:
    std::unique_ptr<Fixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(onboarding_screens, Setup)
#include "setup.moc"
