#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <tuple>

namespace orvane {

/// The composer's unsent text, per server, account and conversation ("" is the slot of a new
/// conversation), kept across page changes and restarts.
///
/// Drafts are message content: they live in a file of their own that only the user can read
/// (0600), never in the preference store, and their text is never logged. Changes are
/// coalesced and written atomically a moment after the last one, and at the latest when the
/// store is destroyed or the application quits. A file that cannot be read or parsed counts as
/// empty. Images are not kept.
class DraftStore : public QObject {
    Q_OBJECT
public:
    /// `filePath` is the drafts file; its folder is created (private to the user) on the first
    /// write. The file is read here, once.
    explicit DraftStore(QString filePath, QObject* parent = nullptr);
    ~DraftStore() override;

    /// The drafts file in the app's data folder.
    [[nodiscard]] static QString defaultFilePath();

    /// The file this store reads and writes.
    [[nodiscard]] QString filePath() const { return m_filePath; }

    /// The draft of a conversation, or "" when there is none.
    [[nodiscard]] QString draft(const QString& server, const QString& account, const QString& sessionId) const;
    /// Keeps `text` as the draft of a conversation; an empty text removes it.
    void setDraft(const QString& server, const QString& account, const QString& sessionId, const QString& text);
    /// Forgets the draft of a conversation (it was sent, or the conversation was deleted).
    void remove(const QString& server, const QString& account, const QString& sessionId);
    /// Forgets every draft of one account on one server.
    void clearAccount(const QString& server, const QString& account);

    /// Writes pending changes now. False when the file could not be written (the drafts stay
    /// in memory and the next change tries again).
    bool flush();
    /// True while a change waits to be written.
    [[nodiscard]] bool hasPendingChanges() const { return m_dirty; }

    /// How long after the last change the file is written.
    static constexpr int writeDelayMs = 400;

Q_SIGNALS:
    /// The file was written.
    void saved();

private:
    using Key = std::tuple<QString, QString, QString>;

    [[nodiscard]] static Key keyOf(const QString& server, const QString& account, const QString& sessionId);
    void load();
    void changed();
    bool write();

    QString m_filePath;
    std::map<Key, QString> m_drafts;
    QTimer m_writeTimer;
    bool m_dirty = false;
};

/// Whose drafts the screens read and write now: the server's address and the signed-in
/// account's id (empty when nobody is signed in, and then nothing is kept).
struct DraftScope {
    std::function<QString()> server;
    std::function<QString()> account;
};

} // namespace orvane
