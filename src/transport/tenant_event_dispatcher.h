#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace orvane {

class LiveTransport;

/// Turns tenant-wide events (conversation rows changed elsewhere, transcripts appended,
/// approvals answered on another device) into calls on the listeners registered before start.
class TenantEventDispatcher : public QObject {
    Q_OBJECT
public:
    using SessionChanged = std::function<void(const QString& rowId, const QString& op)>;
    using TranscriptAppended = std::function<void(const QString& sessionId, const QString& rowId)>;
    using PermissionResolvedListener = std::function<void(const QString& sessionId,
        const QString& requestId, const QString& decision, const QString& source)>;

    explicit TenantEventDispatcher(LiveTransport& transport, QObject* parent = nullptr);

    void addSessionChangedListener(SessionChanged listener) { m_sessionChanged.push_back(std::move(listener)); }
    void addTranscriptAppendedListener(TranscriptAppended listener) { m_transcriptAppended.push_back(std::move(listener)); }
    void addPermissionResolvedListener(PermissionResolvedListener listener) { m_permissionResolved.push_back(std::move(listener)); }

    /// Subscribes to the transport's events; a second start does nothing.
    void start();
    /// Unsubscribes; the listeners stay registered.
    void stop();
    [[nodiscard]] bool isStarted() const { return bool(m_subscription); }

private:
    LiveTransport& m_transport;
    QMetaObject::Connection m_subscription;
    std::vector<SessionChanged> m_sessionChanged;
    std::vector<TranscriptAppended> m_transcriptAppended;
    std::vector<PermissionResolvedListener> m_permissionResolved;
};

} // namespace orvane
