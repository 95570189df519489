/*
 * Downloads the update feed and turns whatever happens into one UpdateCheckResult. The check
 * judges the reply by status, size and network error, in that order, then has UpdateFeed read the
 * body and compares the newest release with the app's version. Each failure leaves through one
 * helper that also logs it and adds the user's text. The checker must outlive a running check,
 * because the coroutine reads its members after the wait.
 */
#include "updates/data/update_feed_checker.h"

#include "core/logging/orvane_logger.h"
#include "updates/domain/update_feed.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

// Counts milliseconds without any transfer, not the whole duration: a slow but steady download may
// take longer.
constexpr int transferTimeoutMs = 20000;

// The log holds the failure as a number, so reordering the enum changes what logged values mean.
UpdateCheckResult failed(UpdateCheckResult::Failure failure, int httpStatus = 0)
{
    UpdateCheckResult result;
    result.outcome = UpdateCheckResult::Outcome::Failed;
    result.failure = failure;
    result.httpStatus = httpStatus;
    result.errorText = UpdateFeedChecker::humanize(failure, httpStatus);
    OrvaneLogger::root().warn(u"updates.check_failed"_s,
        { { u"failure"_s, static_cast<int>(failure) }, { u"status"_s, httpStatus } });
    return result;
}

} // namespace

UpdateFeedChecker::UpdateFeedChecker(QString feedUrl, QString currentVersion, QObject* parent)
    : QObject(parent)
    , m_feedUrl(std::move(feedUrl))
    , m_currentVersion(std::move(currentVersion))
    , m_network(new QNetworkAccessManager(this))
{
}

UpdateFeedChecker::~UpdateFeedChecker() = default;

QString UpdateFeedChecker::humanize(UpdateCheckResult::Failure failure, int httpStatus)
{
    switch (failure) {
    case UpdateCheckResult::Failure::None:
        return {};
    case UpdateCheckResult::Failure::Unreachable:
        return QCoreApplication::translate("UpdateFeedChecker",
            "Couldn't reach the update server. Check your connection and try again.");
    case UpdateCheckResult::Failure::HttpStatus:
        return QCoreApplication::translate("UpdateFeedChecker",
            "The update server answered with an error (HTTP %1). Try again later.")
            .arg(httpStatus);
    case UpdateCheckResult::Failure::Unreadable:
        return QCoreApplication::translate("UpdateFeedChecker",
            "The update information couldn't be read. Try again later.");
    }
    return {};
}

QCoro::Task<UpdateCheckResult> UpdateFeedChecker::check()
{
    QNetworkRequest request { QUrl(m_feedUrl) };
    request.setTransferTimeout(transferTimeoutMs);
    request.setRawHeader("Accept", "application/rss+xml, application/xml, text/xml");
    // Owned by the coroutine, so the reply is freed at whichever co_return ends the check.
    std::unique_ptr<QNetworkReply> reply(m_network->get(request));
    // A feed larger than any real one is cut off instead of filling memory.
    auto tooBig = std::make_shared<bool>(false);
    QNetworkReply* raw = reply.get();
    connect(raw, &QNetworkReply::downloadProgress, raw, [raw, tooBig](qint64 received, qint64) {
        // Exactly 1,048,576 bytes still pass; one more aborts. The flag is set before abort() so
        // that signals raised by the abort cannot trigger it again.
        if (received > maxFeedBytes && !*tooBig) {
            *tooBig = true;
            raw->abort();
        }
    });
    co_await qCoro(raw).waitForFinished();

    // Without an HTTP answer the attribute is missing and reads as 0, which leaves the verdict to
    // the tests below. The status goes first because Qt also reports a 404 as a reply error, which
    // would then pass for an unreachable server.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && (status < 200 || status > 299))
        co_return failed(UpdateCheckResult::Failure::HttpStatus, status);
    // Must precede the error test: an aborted reply carries an error too and would be reported as
    // Unreachable.
    if (*tooBig)
        co_return failed(UpdateCheckResult::Failure::Unreadable);
    if (reply->error() != QNetworkReply::NoError)
        co_return failed(UpdateCheckResult::Failure::Unreachable);

    const QByteArray body = reply->readAll();
    // Measures the bytes actually read, so the limit does not rest on progress signals alone.
    if (body.size() > maxFeedBytes)
        co_return failed(UpdateCheckResult::Failure::Unreadable);
    const auto feed = UpdateFeed::parse(body);
    const auto newest = feed ? feed->newest() : std::nullopt;
    const auto current = AppVersion::parse(m_currentVersion);
    // A well-formed feed without a usable item also ends here, as does an app version such as
    // "1.2-beta".
    if (!newest || !current)
        co_return failed(UpdateCheckResult::Failure::Unreadable);

    UpdateCheckResult result;
    result.latestVersion = newest->version.toString();
    // An app ahead of its feed counts as up to date: feed 1.2.0 against app 1.3 takes the else
    // branch.
    if (newest->version > *current) {
        result.outcome = UpdateCheckResult::Outcome::UpdateAvailable;
        // A refused page only leaves the link empty; the update is still reported.
        if (isOfferableDownloadPage(newest->downloadPage))
            result.downloadPageUrl = newest->downloadPage;
    } else {
        result.outcome = UpdateCheckResult::Outcome::UpToDate;
    }
    OrvaneLogger::root().info(u"updates.checked"_s,
        { { u"latest"_s, result.latestVersion }, { u"current"_s, m_currentVersion } });
    co_return result;
}

} // namespace orvane
