#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

namespace orvane {

/// Desktop notifications through the freedesktop notification service
/// (org.freedesktop.Notifications on the session bus).
///
/// Each notification carries a tag of the caller's choosing (a conversation id, say); a new
/// notification with the tag of one still shown replaces it. Activating it (clicking it or its
/// default action) emits `activated` with that tag. Calls never wait for the service: without
/// one on the bus nothing is shown and nothing is reported.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    /// The service's well-known name, object path and interface.
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");

    /// `bus` is the session bus, or a private one in tests.
    explicit DesktopNotifier(const QDBusConnection& bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    /// Shows a notification. `actionLabel` names the default action (servers that draw actions as
    /// buttons show it; the others open the notification on a click).
    Q_INVOKABLE void notify(const QString& tag, const QString& summary, const QString& body, const QString& actionLabel);
    /// Takes back the notification shown with `tag`, if any (its conversation was opened).
    Q_INVOKABLE void withdraw(const QString& tag);

    /// Whether a notification with `tag` is on screen as far as the service has told.
    [[nodiscard]] bool isShown(const QString& tag) const { return m_idByTag.contains(tag); }

Q_SIGNALS:
    /// The user activated the notification shown with `tag`.
    void activated(const QString& tag);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void closeById(uint id);
    void forget(uint id);

    QDBusConnection m_bus;
    QHash<uint, QString> m_tagById; ///< notifications on screen, by the service's id
    QHash<QString, uint> m_idByTag;
    QHash<QString, quint64> m_pendingByTag; ///< the newest Notify per tag the service has not answered
    quint64 m_lastRequest = 0;
    bool m_reportedUnavailable = false;
};

} // namespace orvane
