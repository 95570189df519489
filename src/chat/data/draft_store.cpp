/*
 * Keeps unsent message texts in memory and mirrors them to a JSON file. The constructor loads the
 * file; after that, reads are answered from the map, and a change only marks it dirty and starts a
 * timer. When the timer fires, the application quits or the store is destroyed, flush() writes the
 * whole map again. Each key joins server, account and session, with the server brought to one
 * spelling first.
 */
#include "chat/data/draft_store.h"

#include "core/logging/orvane_logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

// load() refuses a file with any other number, so raising this leaves existing drafts unread
// unless load() learns the older form too.
constexpr int fileVersion = 1;
constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void warnUnreadable(const QString& path, const QString& reason)
{
    // The path and why, never a byte of what the file holds.
    OrvaneLogger::root().warn(u"chat.drafts_unreadable"_s, { { u"path"_s, path }, { u"reason"_s, reason } });
}

// A server URL written with or without its trailing slash names the same server.
QString normalisedServer(const QString& server)
{
    // `host/`, `host//` and ` host` all become `host`. Lookups, loading and clearAccount() must
    // all go through here, or the same server would end up under two keys.
    QString s = server.trimmed();
    while (s.endsWith(u'/'))
        s.chop(1);
    return s;
}

// The folder of the drafts file, created private to the user when it is missing.
bool ensureFolder(const QString& filePath)
{
    const QFileInfo folder(QFileInfo(filePath).absolutePath());
    if (folder.isDir())
        return true;
    // For `/a/b/drafts.json` the folder is `/a/b` and this is `/a`. Missing parents get default
    // permissions; only the last folder is created for the owner alone.
    const QString above = folder.absolutePath();
    if (!QDir(above).exists() && !QDir().mkpath(above))
        return false;
    // mkdir() also fails when another process has just created the folder, so the result is
    // checked with a new QFileInfo, as `folder` may still hold the earlier answer.
    return QDir(above).mkdir(folder.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        || QFileInfo(folder.absoluteFilePath()).isDir();
}

} // namespace

DraftStore::DraftStore(QString filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(std::move(filePath))
{
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(writeDelayMs);
    connect(&m_writeTimer, &QTimer::timeout, this, [this] { flush(); });
    // Registry objects live until the process ends without being destroyed: quitting writes too.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { flush(); });
    load();
}

DraftStore::~DraftStore()
{
    // Returns at once when the write at quit has already saved everything; if that one failed,
    // this tries again.
    flush();
}

QString DraftStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/drafts.json"_s;
}

DraftStore::Key DraftStore::keyOf(const QString& server, const QString& account, const QString& sessionId)
{
    return { normalisedServer(server), account, sessionId };
}

QString DraftStore::draft(const QString& server, const QString& account, const QString& sessionId) const
{
    const auto it = m_drafts.find(keyOf(server, account, sessionId));
    // An empty result can only mean that there is no draft, since empty texts are never stored.
    return it == m_drafts.end() ? QString() : it->second;
}

void DraftStore::setDraft(const QString& server, const QString& account, const QString& sessionId, const QString& text)
{
    if (text.isEmpty()) {
        remove(server, account, sessionId);
        return;
    }
    // A missing key gets an empty slot here. The text is not empty at this point, so the
    // comparison fails for a new slot and it is always filled.
    QString& slot = m_drafts[keyOf(server, account, sessionId)];
    if (slot == text)
        return;
    slot = text;
    changed();
}

void DraftStore::remove(const QString& server, const QString& account, const QString& sessionId)
{
    // Removing a draft that does not exist schedules no write.
    if (m_drafts.erase(keyOf(server, account, sessionId)) > 0)
        changed();
}

void DraftStore::clearAccount(const QString& server, const QString& account)
{
    const QString s = normalisedServer(server);
    const auto removed = std::erase_if(m_drafts, [&](const auto& entry) {
        return std::get<0>(entry.first) == s && std::get<1>(entry.first) == account;
    });
    if (removed > 0)
        changed();
}

bool DraftStore::flush()
{
    // Stopped first, so that an early flush is not followed by a second write from the timer.
    m_writeTimer.stop();
    if (!m_dirty)
        return true;
    // After a failure the drafts stay dirty but no timer runs: the next attempt comes with another
    // change, another flush() call, the quit or the destructor.
    if (!write())
        return false;
    m_dirty = false;
    Q_EMIT saved();
    return true;
}

void DraftStore::changed()
{
    m_dirty = true;
    // Starting a running timer restarts it, so the delay counts from the last change and steady
    // typing causes one write after it pauses.
    m_writeTimer.start();
}

void DraftStore::load()
{
    QFile file(m_filePath);
    // No file is the normal case on a first start and gives no warning.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        warnUnreadable(m_filePath, file.errorString());
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        warnUnreadable(m_filePath, u"not a drafts file"_s);
        return;
    }
    const QJsonObject root = doc.object();
    // A missing version reads as 0 and is refused as well.
    if (root.value(u"version"_s).toInt() != fileVersion) {
        warnUnreadable(m_filePath, u"unknown version"_s);
        return;
    }
    const QJsonArray entries = root.value(u"drafts"_s).toArray();
    for (const QJsonValue& value : entries) {
        // An entry that is not an object turns into an empty one, whose missing text makes the
        // check below skip it.
        const QJsonObject entry = value.toObject();
        const QString text = entry.value(u"text"_s).toString();
        if (text.isEmpty())
            continue;
        // Servers are normalised again on loading: two entries that differ only in a trailing
        // slash become one, and the later text wins.
        m_drafts[keyOf(entry.value(u"server"_s).toString(), entry.value(u"account"_s).toString(),
            entry.value(u"session"_s).toString())]
            = text;
    }
    // A file left readable by others (an older build, a copied profile) is narrowed at once.
    constexpr auto othersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (file.permissions() & othersAccess)
        file.setPermissions(ownerOnly);
}

bool DraftStore::write()
{
    QJsonArray entries;
    for (const auto& [key, text] : m_drafts) {
        const auto& [server, account, session] = key;
        entries.append(QJsonObject {
            { u"server"_s, server }, { u"account"_s, account }, { u"session"_s, session }, { u"text"_s, text } });
    }
    const QJsonObject root { { u"version"_s, fileVersion }, { u"drafts"_s, entries } };

    if (!ensureFolder(m_filePath)) {
        OrvaneLogger::root().warn(u"chat.drafts_write_failed"_s, { { u"path"_s, m_filePath }, { u"reason"_s, u"no folder"_s } });
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves the previous drafts as they were.
    QSaveFile file(m_filePath);
    // The new file takes the old one's mode (or the umask's): it is narrowed before a byte of
    // text goes in.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly)) {
        OrvaneLogger::root().warn(u"chat.drafts_write_failed"_s, { { u"path"_s, m_filePath }, { u"reason"_s, file.errorString() } });
        file.cancelWriting();
        return false;
    }
    // The result needs no check here, because commit() fails if an earlier write did.
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    if (!file.commit()) {
        OrvaneLogger::root().warn(u"chat.drafts_write_failed"_s, { { u"path"_s, m_filePath }, { u"reason"_s, file.errorString() } });
        return false;
    }
    return true;
}

} // namespace orvane
