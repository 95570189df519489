#pragma once

#include <QString>

namespace kernel {

class KernelStore;

// The part of an answer not yet stored in the transcript (it is stored at block boundaries), kept
// in a small file per conversation so that a hard kill loses at most a few seconds of it. At the
// next start each file becomes the turn's stored answer, ended as if cancelled.
class AnswerJournal {
public:
    // `folder` empty: journaling is off (an in-memory database keeps nothing either).
    explicit AnswerJournal(QString folder = QString());

    // The journal's folder for a database file: beside it; none for an in-memory database.
    [[nodiscard]] static QString folderFor(const QString& dataFile) {
        return dataFile.isEmpty() ? QString() : dataFile + QStringLiteral(".answers");
    }

    [[nodiscard]] bool enabled() const { return !m_folder.isEmpty(); }
    // `parentUuid` is the entry the pending text follows.
    void write(const QString& conversationId, const QString& parentUuid, const QString& thinking,
        const QString& content) const;
    void remove(const QString& conversationId) const;
    // Stores what the files hold (unless the transcript already moved past their entry) and
    // deletes them; returns how many answers were stored.
    int recover(KernelStore& store) const;

private:
    [[nodiscard]] QString fileFor(const QString& conversationId) const;

    QString m_folder;
};

} // namespace kernel
