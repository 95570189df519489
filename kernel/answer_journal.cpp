#include "answer_journal.h"

#include "ids.h"
#include "store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace kernel {
AnswerJournal::AnswerJournal(QString folder)
    : m_folder(std::move(folder)) {
    if (!m_folder.isEmpty())
        QDir().mkpath(m_folder);
}

QString AnswerJournal::fileFor(const QString& conversationId) const {
    // Conversation ids are plain ([A-Za-z0-9_-]), so they are safe as file names.
    return m_folder + u'/' + conversationId + u".json"_s;
}

void AnswerJournal::write(const QString& conversationId, const QString& parentUuid,
    const QString& thinking, const QString& content) const {
    if (!enabled() || !validId(conversationId))
        return;
    // Written whole and renamed into place: a kill mid-write leaves the previous version.
    QSaveFile file(fileFor(conversationId));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(QJsonObject { { u"conversationId"_s, conversationId },
                                 { u"parentUuid"_s, parentUuid }, { u"thinking"_s, thinking },
                                 { u"content"_s, content } })
                   .toJson(QJsonDocument::Compact));
    file.commit();
}

void AnswerJournal::remove(const QString& conversationId) const {
    if (enabled())
        QFile::remove(fileFor(conversationId));
}

int AnswerJournal::recover(KernelStore& store) const {
    if (!enabled())
        return 0;
    int stored = 0;
    const QDir folder(m_folder);
    for (const QString& name : folder.entryList({ u"*.json"_s }, QDir::Files)) {
        const QString path = folder.filePath(name);
        QFile file(path);
        const QJsonObject pending = file.open(QIODevice::ReadOnly)
            ? QJsonDocument::fromJson(file.readAll()).object()
            : QJsonObject();
        file.close();
        const QString conversationId = pending.value(u"conversationId"_s).toString();
        const QString parentUuid = pending.value(u"parentUuid"_s).toString();
        // Only where the transcript still ends at the entry the text followed: if anything came
        // after it, the text was stored before the kernel stopped and must not be stored twice.
        if (validId(conversationId) && store.conversation(conversationId)
            && store.lastEntryUuid(conversationId) == parentUuid) {
            QString last = parentUuid;
            const QString thinking = pending.value(u"thinking"_s).toString();
            const QString content = pending.value(u"content"_s).toString();
            if (!thinking.isEmpty())
                last = store
                           .appendNewEntry(conversationId, last, u"thinking"_s,
                               QJsonObject { { u"content"_s, thinking } })
                           .uuid;
            if (!content.isEmpty()) {
                store.appendNewEntry(
                    conversationId, last, u"assistant"_s, assistantMessage(content));
                store.refreshMessageCount(conversationId);
            }
            ++stored;
        }
        QFile::remove(path);
    }
    return stored;
}

} // namespace kernel
