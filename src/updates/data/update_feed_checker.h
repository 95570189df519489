#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace orvane {

/// What one look at the update feed found.
struct UpdateCheckResult {
    enum class Outcome {
        /// The feed's newest release is not newer than this app.
        UpToDate,
        /// A newer release exists.
        UpdateAvailable,
        /// The feed could not be fetched or read; see `errorText`.
        Failed,
    };
    enum class Failure {
        None,
        Unreachable,
        HttpStatus,
        Unreadable
    };

    Outcome outcome = Outcome::Failed;
    /// The newest release in the feed (UpToDate, UpdateAvailable).
    QString latestVersion;
    /// Its download page, only when it is safe to open (https, or http to this machine);
    /// empty otherwise.
    QString downloadPageUrl;
    Failure failure = Failure::None;
    /// The HTTP status of an HttpStatus failure.
    int httpStatus = 0;
    /// The failure in the user's language (empty unless Failed).
    QString errorText;
};

/// "Check for Updates…" where the platform has no update framework: fetches the update feed,
/// takes its newest release and compares it with this app's version.
class UpdateFeedChecker : public QObject {
    Q_OBJECT
public:
    /// Bigger feeds are refused rather than read into memory.
    static constexpr qint64 maxFeedBytes = 1024 * 1024;

    UpdateFeedChecker(QString feedUrl, QString currentVersion, QObject* parent = nullptr);
    ~UpdateFeedChecker() override;

    [[nodiscard]] const QString& feedUrl() const { return m_feedUrl; }
    [[nodiscard]] const QString& currentVersion() const { return m_currentVersion; }

    /// Never throws: every failure becomes an outcome with a text.
    QCoro::Task<UpdateCheckResult> check();

    /// The user-facing text of a failure (English, or the language of the installed catalogue).
    [[nodiscard]] static QString humanize(UpdateCheckResult::Failure failure, int httpStatus = 0);

private:
    QString m_feedUrl;
    QString m_currentVersion;
    QNetworkAccessManager* m_network;
};

} // namespace orvane
