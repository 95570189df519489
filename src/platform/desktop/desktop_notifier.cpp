/*
 * Shows notifications through D-Bus and translates between the caller's tags and the ids the
 * service assigns. notify() sends without waiting and numbers its request; the answer fills both
 * id maps only while that request is still the newest for its tag. Signals from the service then
 * arrive by id: an action is turned back into the tag and emitted, a close drops the entry.
 */
#include "platform/desktop/desktop_notifier.h"

#include "core/logging/orvane_logger.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

const QString defaultAction = u"default"_s;

QDBusMessage methodCall(const QString& method)
{
    return QDBusMessage::createMethodCall(DesktopNotifier::serviceName, DesktopNotifier::objectPath,
        DesktopNotifier::interfaceName, method);
}

} // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    // Bound to the service's name: only the notification server itself is heard.
    m_bus.connect(serviceName, objectPath, interfaceName, u"ActionInvoked"_s, this,
        SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(serviceName, objectPath, interfaceName, u"NotificationClosed"_s, this,
        SLOT(onNotificationClosed(uint, uint)));
}

void DesktopNotifier::notify(const QString& tag, const QString& summary, const QString& body, const QString& actionLabel)
{
    QVariantMap hints { { u"category"_s, u"im.received"_s } };
    if (const QString entry = QGuiApplication::desktopFileName(); !entry.isEmpty())
        hints.insert(u"desktop-entry"_s, entry);

    QDBusMessage call = methodCall(u"Notify"_s);
    // The id already known for the tag asks the service to replace that notification, 0 asks for a
    // new one. Actions go as pairs of key and label, and -1 leaves the expiry time to the service.
    call << u"Orvane"_s << m_idByTag.value(tag, 0u) << QString() << summary << body
         << QStringList { defaultAction, actionLabel } << hints << -1;

    // Numbers start at 1, so the 0 read for a missing entry never equals a request. An answer that
    // arrives after withdraw() is therefore not current.
    const quint64 request = ++m_lastRequest;
    m_pendingByTag.insert(tag, request);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, tag, request](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<uint> reply = *finished;
        const bool current = m_pendingByTag.value(tag) == request;
        // An outdated answer must leave the entry alone, as it belongs to a newer request.
        if (current)
            m_pendingByTag.remove(tag);
        if (reply.isError()) {
            if (!m_reportedUnavailable)
                OrvaneLogger::root().info(u"desktop.notifications_unavailable"_s, { { u"error"_s, reply.error().name() } });
            m_reportedUnavailable = true;
            return;
        }
        const uint id = reply.value();
        if (!current) {
            // Withdrawn, or shown again under the same tag, while the service was answering.
            closeById(id);
            return;
        }
        // The service may answer with another id than the one to be replaced; the old id must then
        // stop leading to this tag.
        if (const uint previous = m_idByTag.value(tag, 0u); previous != 0 && previous != id)
            forget(previous);
        m_idByTag.insert(tag, id);
        m_tagById.insert(id, tag);
    });
}

void DesktopNotifier::withdraw(const QString& tag)
{
    // Makes an answer still on its way count as outdated, so its notification is closed on
    // arrival.
    m_pendingByTag.remove(tag);
    if (const uint id = m_idByTag.value(tag, 0u); id != 0) {
        // Forgetting first makes isShown() false at once; the service's later close signal finds
        // no entry and changes nothing.
        forget(id);
        closeById(id);
    }
}

void DesktopNotifier::onActionInvoked(uint id, const QString& actionKey)
{
    const auto it = m_tagById.constFind(id);
    if (it == m_tagById.cend() || actionKey != defaultAction)
        return;
    // A copy, because a receiver may call withdraw(), which erases the entry the iterator points
    // at.
    const QString tag = *it;
    Q_EMIT activated(tag);
}

void DesktopNotifier::onNotificationClosed(uint id, uint /*reason*/)
{
    forget(id);
}

void DesktopNotifier::closeById(uint id)
{
    QDBusMessage call = methodCall(u"CloseNotification"_s);
    call << id;
    m_bus.call(call, QDBus::NoBlock);
}

void DesktopNotifier::forget(uint id)
{
    const auto it = m_tagById.find(id);
    if (it == m_tagById.end())
        return;
    if (m_idByTag.value(*it) == id)
        m_idByTag.remove(*it);
    m_tagById.erase(it);
}

} // namespace orvane
