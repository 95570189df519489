/*
 * Parses the source text of a visual into a package and follows the life of the web page that
 * shows it. A new source or language runs the parser, which leaves either a package or a
 * rejection; the script methods then build JavaScript from the package and return it without
 * running it. Answers from the page come in through VisualBridge, are checked in receive and act
 * in handle. A timer armed by start limits the wait for the page's ready message. A set error
 * reason or the gone flag shuts out further messages.
 */
#include "interactive_visual_host.h"

#include "platform/freed_memory.h"
#include "richtext/visuals/visual_package_codec.h"
#include "richtext/visuals/visual_request_policy.h"
#include "visual_height_scope.h"
#include "visual_snapshots.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

using namespace visuals;

// The engine's navigation types (QWebEngineNavigationRequest::NavigationType), named here so
// that this file does not need the engine's headers.
constexpr int typedNavigation = 1;
constexpr int otherNavigation = 5;
constexpr int redirectNavigation = 6;

// QJsonDocument takes just an array or object at its top, so the value is wrapped in an array and
// the two brackets are cut off again: the string a"b becomes ["a\"b"], then "a\"b", a quoted
// literal that can be pasted into a script.
QString jsonText(const QJsonValue& value)
{
    const QByteArray text = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

// Takes a copy, so the caller's address stays as it was. A null fragment removes the # as well,
// which an empty one would leave behind.
QUrl withoutFragment(QUrl url)
{
    url.setFragment(QString());
    return url;
}

} // namespace

VisualBridge::VisualBridge(InteractiveVisualHost* host)
    : m_host(host)
{
}

void VisualBridge::callHandler(const QJsonValue& name, const QJsonValue& message)
{
    // A name that is not a string reads as empty here and is dropped like any other foreign name.
    if (m_host && name.toString() == "orvane_visual"_L1)
        m_host->receive(message);
}

InteractiveVisualHost::InteractiveVisualHost(QObject* parent)
    : QObject(parent)
    , m_bridge(new VisualBridge(this))
{
    // The member initialiser gives the bridge no QObject parent; as a child it is deleted along
    // with the host.
    m_bridge->setParent(this);
    m_timer.setSingleShot(true);
    m_timer.setInterval(5000);
    connect(&m_timer, &QTimer::timeout, this, &InteractiveVisualHost::timedOut);
}

InteractiveVisualHost::~InteractiveVisualHost() = default;

void InteractiveVisualHost::setSource(const QString& source)
{
    if (source == m_source)
        return;
    m_source = source;
    parse();
}

// The language picks the parser, so the source already held has to be parsed again even though its
// text is the same.
void InteractiveVisualHost::setLanguage(const QString& language)
{
    if (language == m_language)
        return;
    m_language = language;
    parse();
}

void InteractiveVisualHost::parse()
{
    // Case and outer spaces do not matter: " HTML-URL " also takes the legacy path.
    const VisualPackageParseResult result = m_language.trimmed().toLower() == "html-url"_L1
        ? VisualPackageCodec::parseLegacyHtmlUrl(m_source)
        : VisualPackageCodec::parse(m_source);
    m_package.reset();
    m_rejection.reset();
    if (result.isFailure()) {
        m_rejection = result.rejection();
        m_errorReason = rejectionName(result.rejection());
        m_errorDetails.clear();
    } else {
        m_package = result.package();
        m_height = estimatedHeightOf(*m_package);
        // Coming back: the height it had, so that nothing moves when the live view is ready.
        if (const VisualSnapshots::Entry* kept = VisualSnapshots::find(visualIdOf(*m_package)))
            m_height = kept->height;
        m_errorReason.clear();
        m_errorDetails.clear();
    }
    // Emitted after package, height and error are all settled, so a handler of one signal never
    // reads a mix of old and new state.
    Q_EMIT packageChanged();
    Q_EMIT heightChanged();
    Q_EMIT errorChanged();
    Q_EMIT snapshotChanged();
}

QString InteractiveVisualHost::kind() const
{
    if (!m_package)
        return {};
    if (std::holds_alternative<LocalVisualPackage>(*m_package))
        return u"local"_s;
    if (std::holds_alternative<EChartsVisualPackage>(*m_package))
        return u"chart"_s;
    return u"remote"_s;
}

QString InteractiveVisualHost::visualId() const { return m_package ? visualIdOf(*m_package) : QString(); }

// Line breaks and runs of spaces shrink to single spaces before the cut to 200 characters.
// bootScript uses the same text as the page's title.
QString InteractiveVisualHost::title() const
{
    return m_package ? titleOf(*m_package).simplified().left(200) : QString();
}

QUrl InteractiveVisualHost::pageUrl() const
{
    if (!m_package)
        return {};
    if (const auto* remote = std::get_if<RemoteVisualPackage>(&*m_package))
        return remote->url;
    return visualRuntimePageUrl();
}

void InteractiveVisualHost::setBridgeTimeout(int milliseconds)
{
    // Setting the interval of a running QTimer begins its countdown anew, so an equal value must
    // return early.
    if (milliseconds == m_timer.interval())
        return;
    m_timer.setInterval(milliseconds);
    Q_EMIT bridgeTimeoutChanged();
}

// Calling this again while still waiting restarts the full countdown.
void InteractiveVisualHost::start()
{
    if (!m_package || m_gone || m_ready || !m_errorReason.isEmpty())
        return;
    m_timer.start();
    Q_EMIT waitingChanged();
}

// The timer is single-shot: after the return for a kept snapshot it does not fire again unless
// start is called, and a late ready message is still accepted.
void InteractiveVisualHost::timedOut()
{
    if (m_ready || m_gone || !m_errorReason.isEmpty())
        return;
    // A chart seen drawn before shows its last frame meanwhile: a page slow to come back (a busy
    // machine) must not turn a good chart into an error card. It stays the image until the page
    // says ready, or reports an error of its own.
    if (hasSnapshot())
        return;
    fail(u"bridgeTimeout"_s, QString());
}

// The first error wins; later ones return early until parse replaces the reason.
void InteractiveVisualHost::fail(const QString& reason, const QString& details)
{
    if (!m_errorReason.isEmpty())
        return;
    m_timer.stop();
    m_errorReason = reason;
    m_errorDetails = details;
    Q_EMIT waitingChanged();
    Q_EMIT errorChanged();
}

QString InteractiveVisualHost::themeScript(const QVariantMap& theme) const
{
    if (!m_package || std::holds_alternative<RemoteVisualPackage>(*m_package))
        return {};
    const QJsonObject command { { u"visualId"_s, visualIdOf(*m_package) }, { u"type"_s, u"theme"_s },
        { u"theme"_s, QJsonObject::fromVariantMap(theme) } };
    // The catch matters beyond the theme: bootScript puts this text ahead of the boot call, and an
    // uncaught exception would end the script before the visual boots.
    return u"try { window.OrvaneVisualCommand(%1); } catch (e) {}"_s.arg(jsonText(command));
}

QString InteractiveVisualHost::bootScript(const QVariantMap& theme) const
{
    if (!m_package || std::holds_alternative<RemoteVisualPackage>(*m_package))
        return {};
    const QString payload = QString::fromUtf8(bootPayload(*m_package));
    // Payload and id go in through one two-argument arg call, which substitutes in a single pass,
    // so a "%2" inside the payload stays as it is. Chained calls would replace it with the id.
    const QString id = jsonText(visualIdOf(*m_package));
    // The document's title names the page for assistive technology, where the engine exposes it.
    return themeScript(theme) + u"\ndocument.title = %1;"_s.arg(jsonText(title())) + u"\ntry { window.OrvaneVisualBoot(%1); } catch (e) {"
                                                                                     u" if (window.orvaneHost) window.orvaneHost.callHandler('orvane_visual',"
                                                                                     u" { visualId: %2, type: 'error', message: 'boot threw: ' + (e && e.message !== undefined ? e.message : e) }); }"_s.arg(payload, id);
}

// Remote packages get this script too; on a page without OrvaneVisualCommand the catch absorbs the
// failed call.
QString InteractiveVisualHost::disposeScript() const
{
    if (!m_package)
        return {};
    return u"try { window.OrvaneVisualCommand({ visualId: %1, type: 'dispose' }); } catch (e) {}"_s.arg(
        jsonText(visualIdOf(*m_package)));
}

bool InteractiveVisualHost::hasSnapshot() const
{
    return m_package && std::holds_alternative<EChartsVisualPackage>(*m_package)
        && VisualSnapshots::find(visualIdOf(*m_package));
}

// An image: address is resolved by a provider on the QML engine, hence the install first. The id
// is percent-encoded to stay one path segment: revision 3 of "a/b" ends in "3/a%2Fb".
QString InteractiveVisualHost::snapshotSource() const
{
    if (!hasSnapshot())
        return {};
    VisualSnapshots::install(qmlEngine(this));
    // The revision first, so that a newer frame is a new address.
    return u"image://orvane-visual-snapshot/"_s + QString::number(m_snapshotRevision) + u'/'
        + QString::fromUtf8(QUrl::toPercentEncoding(visualIdOf(*m_package)));
}

QString InteractiveVisualHost::snapshotScript() const
{
    if (!m_package || !std::holds_alternative<EChartsVisualPackage>(*m_package))
        return {};
    return u"(function () { try { return window.OrvaneVisualCommand({ visualId: %1, type: 'snapshot' }) || ''; }"
           u" catch (e) { return ''; } })()"_s.arg(jsonText(visualIdOf(*m_package)));
}

// The current height is stored with the frame, and parse restores it when the same visual returns.
// The revision moves on only if the frame was kept.
void InteractiveVisualHost::keepSnapshot(const QVariant& dataUrl)
{
    if (!m_package || !std::holds_alternative<EChartsVisualPackage>(*m_package) || !m_errorReason.isEmpty())
        return;
    if (VisualSnapshots::keep(visualIdOf(*m_package), dataUrl.toString(), m_height)) {
        ++m_snapshotRevision;
        Q_EMIT snapshotChanged();
    }
}

// Final for this host: no method here clears m_gone, so start, timedOut and receive do nothing
// afterwards.
void InteractiveVisualHost::dispose()
{
    m_timer.stop();
    m_gone = true;
    Q_EMIT waitingChanged();
    // The view and what the engine held for it go now; the allocator would keep their pages.
    // Scrolling through a 2,000-message conversation with 10 charts, the app's peak fell by
    // 40 to 60 MB with this (bench/visuals/run_visual_scroll.sh).
    releaseFreedMemorySoon();
}

bool InteractiveVisualHost::allowNavigation(const QUrl& url, int navigationType, bool mainFrame) const
{
    // Fragments are ignored, so the page's own address with "#a" added still counts as the page.
    // The same address in a subframe does not.
    const bool ours = (navigationType == typedNavigation || navigationType == otherNavigation) && mainFrame
        && withoutFragment(url) == withoutFragment(pageUrl());
    // A remote page's server may send it on within its own origin; the request rule still
    // applies to where it lands.
    const bool remoteRedirect = navigationType == redirectNavigation && m_package
        && std::holds_alternative<RemoteVisualPackage>(*m_package) && isOnAllowedVisualOrigin(url);
    if (ours || remoteRedirect)
        return true;
    qDebug().noquote() << u"[visual-inline] cancelled nav to "_s + url.toString(QUrl::RemoveUserInfo);
    return false;
}

void InteractiveVisualHost::receive(const QJsonValue& argument)
{
    if (m_gone || !m_package || !m_errorReason.isEmpty())
        return;
    const std::optional<AddressedBridgeMessage> decoded = decodeBridgeMessage(argument);
    // A message that carries another visual's id is dropped, even if it is otherwise well formed.
    if (!decoded || decoded->visualId != visualIdOf(*m_package))
        return;
    handle(decoded->message);
}

void InteractiveVisualHost::handle(const BridgeMessage& message)
{
    if (std::holds_alternative<BridgeReady>(message)) {
        m_timer.stop();
        Q_EMIT waitingChanged();
        // A repeated ready message stops the timer again but announces readiness just once.
        if (!m_ready) {
            m_ready = true;
            Q_EMIT readyChanged();
        }
    } else if (const auto* height = std::get_if<BridgeHeight>(&message)) {
        const double next = clampVisualHeight(*m_package, height->value);
        // When the change does not count, m_height keeps the last accepted value, so a run of
        // small steps is measured from there and not from the previous report.
        if (visualHeightChanges(m_height, next)) {
            m_height = next;
            Q_EMIT heightChanged();
            // parse also emits heightChanged; this second signal marks the changes that came from
            // the page.
            Q_EMIT heightChangedByPage();
        }
    } else if (const auto* scroll = std::get_if<BridgeScroll>(&message)) {
        Q_EMIT scrollRequested(scroll->deltaY);
    } else if (const auto* event = std::get_if<BridgeEvent>(&message)) {
        qDebug().noquote() << u"[visual-inline] event "_s + event->name + u" payload="_s
                + QString::fromUtf8(QJsonDocument(event->payload).toJson(QJsonDocument::Compact));
    } else if (const auto* error = std::get_if<BridgeError>(&message)) {
        fail(u"runtimeError"_s, error->message);
    } else if (const auto* log = std::get_if<BridgeLog>(&message)) {
        qDebug().noquote() << u"[visual-inline log/"_s + log->level + u"] "_s + log->message;
    }
}

// An item without a surrounding scope is fine: maybeOf then gives null and nothing is emitted.
void InteractiveVisualHost::notifyHeightScope(QQuickItem* item) const
{
    if (VisualHeightChangeScope* scope = VisualHeightChangeScope::maybeOf(item))
        Q_EMIT scope->visualHeightChanged();
}

} // namespace orvane
