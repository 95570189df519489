#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvane {

/// The built-in server codes and the rules that turn a code or a typed URL into one canonical
/// server URL: scheme, host and a port, where a host typed without a port gets 7443 (the
/// primary server's host excepted, which keeps none), and path, query and fragment are dropped.
class ServerCatalog {
public:
    struct Entry {
        QString code;
        QString url;
    };

    /// The code of the locked server of this build.
    static inline const QString lockedCode = QStringLiteral("pellow");
    /// The code of the primary server, whose host never gets a port.
    static inline const QString primaryCode = QStringLiteral("orvane");

    /// `entries` in catalog order; the primary server is the one with `primaryCode`.
    explicit ServerCatalog(QList<Entry> entries);
    /// This build's catalog: "pellow", then "orvane", with the URLs of the build settings.
    [[nodiscard]] static const ServerCatalog& builtIn();

    [[nodiscard]] const QList<Entry>& entries() const { return m_entries; }
    /// The canonical URL of an input that starts with "http://" or "https://"; any other
    /// input is returned unchanged, white space included.
    [[nodiscard]] QString canonicalize(const QString& url) const;
    /// A catalog code (any case, blanks around it allowed) or a URL → its canonical URL.
    [[nodiscard]] std::optional<QString> resolve(const QString& input) const;
    /// The code of the catalogued server with the same canonical URL.
    [[nodiscard]] std::optional<QString> codeFor(const QString& url) const;
    [[nodiscard]] std::optional<QString> urlFor(const QString& code) const;
    /// The canonical URL of the locked server; the catalog must hold it.
    [[nodiscard]] QString lockedServerUrl() const;

private:
    QList<Entry> m_entries;
    /// Lower-case authority of the primary server's URL.
    QString m_primaryHost;
};

} // namespace orvane
