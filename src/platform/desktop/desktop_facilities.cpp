/*
 * Supplies the desktop versions of the platform facilities and registers them, so that other code
 * can work with the interfaces alone. The classes are thin layers over Qt's desktop services,
 * files and clipboard, and stay private to this file; registerDesktopFacilities() is the one way
 * in. Failures are reported through return values, such as false or an empty path, and not by
 * exceptions of their own.
 */
#include "desktop_facilities.h"

#include "core/build_settings.h"
#include "platform/platform_channels.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "platform/url_launch_rule.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool open(const QUrl& url) override
    {
        const std::optional<QUrl> launchable = launchableUrl(url);
        // A URL that launchableUrl() does not return is never handed to the desktop, and the
        // caller gets false.
        return launchable && QDesktopServices::openUrl(*launchable);
    }
};

class DesktopFileDrop final : public FileDrop {
public:
    [[nodiscard]] QStringList acceptedFiles(const QList<QUrl>& urls, const QStringList& suffixes) const override
    {
        QStringList files;
        for (const QUrl& url : urls) {
            if (!url.isLocalFile())
                continue;
            const QFileInfo info(url.toLocalFile());
            // A folder named "x.png" is left out, as it is not a file. The suffix is lower-cased
            // and has no dot, so "A.PNG" matches "png"; `suffixes` must be given in that form.
            if (info.isFile() && suffixes.contains(info.suffix().toLower()))
                files.append(info.absoluteFilePath());
        }
        return files;
    }
};

class DesktopFileSelector final : public FileSelector {
public:
    [[nodiscard]] QUrl startFolder() const override
    {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // The standard location is just a path and the folder may not exist, in which case the
        // home folder is used.
        return QUrl::fromLocalFile(QDir(pictures).exists() ? pictures : QDir::homePath());
    }
    [[nodiscard]] QStringList imageNameFilters() const override
    {
        return { u"Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"_s };
    }
};

class DesktopPhotoSaver final : public PhotoSaver {
public:
    QString savePng(const QByteArray& png, const QString& fileName) override
    {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // mkpath() also succeeds when the folder is already there, so this fails only if there is
        // no location or it cannot be created.
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return {};
        // Only the file name is used: a name with folders in it must not write elsewhere.
        const QString name = QFileInfo(fileName).fileName();
        // A name that ends in a slash, such as "a/", has no file part and ends up here.
        if (name.isEmpty())
            return {};
        // QSaveFile writes to a temporary file and puts it in place on commit(). A failed save
        // leaves an earlier file of that name untouched; a successful one replaces it.
        QSaveFile file(QDir(folder).filePath(name));
        // The order matters: the file is committed only after the full byte count was accepted, so
        // a short write is dropped.
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
            return {};
        return file.fileName();
    }
};

class ClipboardShareSheet final : public ShareSheet {
public:
    void shareText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
    // Linux has no share sheet: the picture goes on the clipboard, ready to paste.
    bool shareImageFile(const QString& path, const QString&) override
    {
        // The file is loaded before the clipboard is touched, so an unreadable picture leaves the
        // clipboard as it was.
        const QImage image(path);
        if (image.isNull())
            return false;
        QGuiApplication::clipboard()->setImage(image);
        return true;
    }
};

class DesktopWebViewEnvironment final : public WebViewEnvironment {
public:
    explicit DesktopWebViewEnvironment(bool prepared)
        : m_prepared(prepared)
    {
    }
    // Fixed at construction: preparing the web view after registration does not change this
    // answer.
    [[nodiscard]] bool isPrepared() const override { return m_prepared; }

private:
    bool m_prepared;
};

} // namespace

// The template arguments name the interface, not the desktop class, and the key comes from the
// shared facility constants; a lookup has to agree with both. `webViewPrepared` must be settled
// before this call.
void registerDesktopFacilities(PlatformChannels& channels, bool webViewPrepared)
{
    channels.put<FileDrop>(QString::fromUtf16(facility::fileDrop), std::make_shared<DesktopFileDrop>());
    channels.put<FileSelector>(QString::fromUtf16(facility::fileSelector), std::make_shared<DesktopFileSelector>());
    channels.put<WebViewEnvironment>(QString::fromUtf16(facility::webView), std::make_shared<DesktopWebViewEnvironment>(webViewPrepared));
    channels.put<SecureStore>(QString::fromUtf16(facility::secureStorage), std::make_shared<KeychainSecureStore>());
    channels.put<PhotoSaver>(QString::fromUtf16(facility::photoSaver), std::make_shared<DesktopPhotoSaver>());
    // Package information is a plain value filled in here, with the version taken from the build
    // settings.
    channels.put<PackageInfo>(QString::fromUtf16(facility::packageInfo),
        std::make_shared<PackageInfo>(PackageInfo { u"Orvane"_s, QString::fromUtf16(build::appVersion) }));
    channels.put<ShareSheet>(QString::fromUtf16(facility::share), std::make_shared<ClipboardShareSheet>());
    channels.put<PreferenceStore>(QString::fromUtf16(facility::preferences), std::make_shared<SettingsPreferenceStore>());
    channels.put<UrlLauncher>(QString::fromUtf16(facility::urlLauncher), std::make_shared<DesktopUrlLauncher>());
}

} // namespace orvane
