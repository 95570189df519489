/*
 * Reads an RSS document into versioned items and picks the highest. Raw texts are collected first
 * and turned into versions only once the whole document has proved well-formed, so a broken feed
 * gives nothing rather than a partial list. This also lets a channel link that follows the items
 * serve as their fallback. Links are stored unjudged; isOfferableDownloadPage is a separate test
 * for the caller to apply.
 */
#include "updates/domain/update_feed.h"

#include <QHostAddress>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

// Only compared as an identifier. Elements match by namespace and local name, so the feed may use
// another prefix.
const QString sparkleNs = u"http://www.andymatuschak.org/xml-namespaces/sparkle"_s;

// Texts as found in one item; a missing one stays empty, which AppVersion::parse rejects.
struct RawItem {
    QString shortVersion;
    QString version;
    QString enclosureShortVersion;
    QString enclosureVersion;
    QString link;
};

/// The first of the item's version texts that reads as a version, the user-facing one first.
std::optional<AppVersion> versionOf(const RawItem& item)
{
    // An unreadable text does not rule out the item: with only the elements "2.0 beta" as short
    // version and "2041" as version, the result is 2041.
    for (const QString* text : { &item.shortVersion, &item.enclosureShortVersion, &item.version,
             &item.enclosureVersion }) {
        if (auto version = AppVersion::parse(*text))
            return version;
    }
    return std::nullopt;
}

// Starts on the item's start tag and stops at its end tag. Each branch must consume its child
// completely, or the next readNextStartElement would stop at the child's end and cut the item
// short.
RawItem readItem(QXmlStreamReader& reader)
{
    RawItem item;
    while (reader.readNextStartElement()) {
        const bool sparkle = reader.namespaceUri() == sparkleNs;
        const auto name = reader.name();
        if (sparkle && name == u"shortVersionString") {
            // A nested element inside this text raises a reader error, which makes parse reject
            // the whole document.
            item.shortVersion = reader.readElementText();
        } else if (sparkle && name == u"version") {
            item.version = reader.readElementText();
        } else if (reader.namespaceUri().isEmpty() && name == u"link") {
            item.link = reader.readElementText().trimmed();
        } else if (reader.namespaceUri().isEmpty() && name == u"enclosure") {
            // Taken before skipCurrentElement, which moves the reader on and loses the attributes.
            const auto attributes = reader.attributes();
            item.enclosureShortVersion = attributes.value(sparkleNs, u"shortVersionString"_s).toString();
            item.enclosureVersion = attributes.value(sparkleNs, u"version"_s).toString();
            reader.skipCurrentElement();
        } else {
            reader.skipCurrentElement();
        }
    }
    return item;
}

} // namespace

std::optional<UpdateFeed> UpdateFeed::parse(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement() || reader.name() != u"rss")
        return std::nullopt;

    QString channelLink;
    QList<RawItem> rawItems;
    while (reader.readNextStartElement()) {
        if (reader.name() != u"channel") {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.namespaceUri().isEmpty() && reader.name() == u"item")
                rawItems.append(readItem(reader));
            else if (reader.namespaceUri().isEmpty() && reader.name() == u"link")
                channelLink = reader.readElementText().trimmed();
            else
                reader.skipCurrentElement();
        }
    }
    // Reading to the end also catches faults after the last item (a truncated download).
    while (!reader.atEnd())
        reader.readNext();
    // A feed with no items is not an error: it returns an empty list, for which newest gives
    // nothing.
    if (reader.hasError())
        return std::nullopt;

    UpdateFeed feed;
    for (const RawItem& raw : std::as_const(rawItems)) {
        if (auto version = versionOf(raw))
            feed.items.append(UpdateFeedItem { *version, raw.link.isEmpty() ? channelLink : raw.link });
    }
    return feed;
}

std::optional<UpdateFeedItem> UpdateFeed::newest() const
{
    // For an empty list max_element returns the end iterator, which must not be dereferenced.
    if (items.isEmpty())
        return std::nullopt;
    // The first of equal versions wins: feeds list the newest release first.
    return *std::max_element(items.cbegin(), items.cend(),
        [](const UpdateFeedItem& a, const UpdateFeedItem& b) { return a.version < b.version; });
}

bool isOfferableDownloadPage(const QString& url)
{
    // Strict mode refuses malformed addresses instead of repairing them. User information is
    // refused because it can make an address appear to lead to another host.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty() || !parsed.userInfo().isEmpty())
        return false;
    if (parsed.scheme() == u"https")
        return true;
    if (parsed.scheme() != u"http")
        return false;
    if (parsed.host() == u"localhost")
        return true;
    // QHostAddress reads literal addresses and looks nothing up, so any other host name becomes
    // null and is refused.
    const QHostAddress address(parsed.host());
    return !address.isNull() && address.isLoopback();
}

} // namespace orvane
