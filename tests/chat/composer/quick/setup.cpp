#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "platform/preference_store.h"
#include "privacy/application/consent_controller.h"
#include "privacy/data/consent_store.h"
#include "support/quick_language.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QInputMethodEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQuickTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace orvane;

/// What the composer under test is wired to: the consent controller its microphone and photo
/// permissions are asked through, files to drop, and input-method events.
class Fixture : public QObject {
    Q_OBJECT
public:
    Fixture() { registry.put(std::make_shared<ConsentController>(ConsentStore::open(preferences))); }

    /// Chinese texts (true) or English (false), as when the user switches language.
    Q_INVOKABLE void useChinese(bool chinese) { language.useChinese(chinese); }

    /// The stored decision for "mic" or "photos": "granted", "denied", or "" for never asked.
    Q_INVOKABLE void setPermission(const QString& permission, const QString& decision)
    {
        const QString key = u"orvane.consent.perm."_s + permission;
        if (decision.isEmpty())
            preferences.remove(key);
        else
            preferences.setValue(key, decision);
    }

    /// An input method composing `preedit` (e.g. pinyin before a candidate is chosen).
    Q_INVOKABLE void compose(QObject* item, const QString& preedit)
    {
        QInputMethodEvent event(preedit, {});
        QCoreApplication::sendEvent(item, &event);
    }
    /// The input method committing `text` and ending its composition.
    Q_INVOKABLE void commit(QObject* item, const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(item, &event);
    }

    /// A picture file of the given size, as a file URL.
    Q_INVOKABLE QUrl writeImage(const QString& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 90, 40));
        const QString path = m_files.filePath(name);
        const QString format = QFileInfo(name).suffix().toLower();
        image.save(path, format == u"jpg"_s ? "jpeg" : format.toLatin1().constData());
        return QUrl::fromLocalFile(path);
    }
    /// A file with `text` in it.
    Q_INVOKABLE QUrl writeText(const QString& name, const QString& text)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
        return QUrl::fromLocalFile(path);
    }
    Q_INVOKABLE QUrl makeFolder(const QString& name)
    {
        QDir(m_files.path()).mkpath(name);
        return QUrl::fromLocalFile(m_files.filePath(name));
    }
    /// Width of a base64 JPEG; -1 when it is not one.
    Q_INVOKABLE int jpegWidth(const QString& base64) const
    {
        QBuffer buffer;
        buffer.setData(QByteArray::fromBase64(base64.toLatin1()));
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (reader.format() != "jpeg")
            return -1;
        return reader.read().width();
    }

    MemoryPreferenceStore preferences;
    ServiceRegistry registry;
    test::QuickLanguage language;

private:
    QTemporaryDir m_files;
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
        m_fixture->language.setEngine(engine);
    }

private:
    std::unique_ptr<Fixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(composer_box, Setup)
#include "setup.moc"
