#pragma once

#include "updates/domain/app_version.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

/// One release in the update feed.
struct UpdateFeedItem {
    AppVersion version;
    /// The release's web page ("link" of the item, else of the channel), as written; may be
    /// empty. Whether it may be opened is decided by isOfferableDownloadPage.
    QString downloadPage;
};

/// The update feed: an appcast-style RSS document. Each `item` names its version in a
/// `sparkle:shortVersionString` or `sparkle:version` element, or in the same attributes of
/// its `enclosure` (the short, user-facing version first), and its page in `link`.
/// Items without a readable version are skipped.
struct UpdateFeed {
    QList<UpdateFeedItem> items;

    /// Nothing when the document is not well-formed XML or not an RSS feed.
    [[nodiscard]] static std::optional<UpdateFeed> parse(const QByteArray& xml);
    /// The item with the highest version, or nothing when there is none.
    [[nodiscard]] std::optional<UpdateFeedItem> newest() const;
};

/// Whether a download page may be shown to the user as a button: an https address with a host
/// and no user information, or plain http to this machine (a local test feed).
[[nodiscard]] bool isOfferableDownloadPage(const QString& url);

} // namespace orvane
