#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace orvane {

/// The names the host registers its facilities under, in registration order.
namespace facility {
inline constexpr char16_t fileDrop[] = u"file_drop";
inline constexpr char16_t fileSelector[] = u"file_selector";
inline constexpr char16_t webView[] = u"webview";
inline constexpr char16_t secureStorage[] = u"secure_storage";
inline constexpr char16_t photoSaver[] = u"photo_saver";
inline constexpr char16_t packageInfo[] = u"package_info";
inline constexpr char16_t share[] = u"share";
inline constexpr char16_t preferences[] = u"shared_preferences";
inline constexpr char16_t urlLauncher[] = u"url_launcher";
}

/// Opens addresses in the system browser or mail client.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    /// False when the address is not http(s)/mailto or nothing could open it.
    virtual bool open(const QUrl& url) = 0;
};

/// The application's name and version.
struct PackageInfo {
    QString appName;
    QString version;
};

/// Accepts files dropped onto the window: keeps the local files whose names end in one of
/// the given suffixes.
class FileDrop {
public:
    virtual ~FileDrop() = default;
    [[nodiscard]] virtual QStringList acceptedFiles(const QList<QUrl>& urls, const QStringList& suffixes) const = 0;
};

/// Where open/save dialogs start and which files they offer.
class FileSelector {
public:
    virtual ~FileSelector() = default;
    [[nodiscard]] virtual QUrl startFolder() const = 0;
    [[nodiscard]] virtual QStringList imageNameFilters() const = 0;
};

/// Saves a picture into the user's pictures folder.
class PhotoSaver {
public:
    virtual ~PhotoSaver() = default;
    /// The saved file's path, or an empty text when it could not be written.
    virtual QString savePng(const QByteArray& png, const QString& fileName) = 0;
};

/// Hands text and pictures to other applications (on the desktop: the clipboard).
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void shareText(const QString& text) = 0;
    /// Offers the picture in the file at `path`, with `text` where the platform shows one.
    /// False when it could not be offered.
    virtual bool shareImageFile(const QString& path, const QString& text) = 0;
};

/// The embedded web view environment. Preparing it only sets process options; the browser
/// engine itself starts with the first view a screen creates.
class WebViewEnvironment {
public:
    virtual ~WebViewEnvironment() = default;
    [[nodiscard]] virtual bool isPrepared() const = 0;
};

} // namespace orvane
