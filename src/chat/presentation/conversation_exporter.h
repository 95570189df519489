#pragma once

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace orvane {

class ChatController;

namespace markdown {
class MathTypesetter;
}

/// Saves the conversation on screen to a file: first every older page of its transcript, then
/// the whole of it as Markdown or as one self-contained HTML page, written atomically.
class ConversationExporter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// What the export is doing, for the page to show; empty when idle.
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)

public:
    explicit ConversationExporter(ChatController& chat, QObject* parent = nullptr);
    ~ConversationExporter() override;
    static ConversationExporter* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString progressText() const { return m_progress; }

    /// `format`: "markdown" or "html"; `file` a local file. `finished` follows (not when an
    /// export is already running: then nothing happens and false is returned).
    Q_INVOKABLE bool exportTo(const QString& format, const QUrl& file, const QString& title);
    /// Where the save dialog opens: the documents folder, else the home folder.
    Q_INVOKABLE static QUrl startFolder();
    /// A file name for the save dialog: the title without characters file systems refuse.
    Q_INVOKABLE static QString suggestedFileName(const QString& title, const QString& format);

Q_SIGNALS:
    void busyChanged();
    void progressChanged();
    /// `error` is empty on success, else the text to show.
    void finished(bool ok, const QString& error);

private:
    QCoro::Task<void> run(QString format, QUrl file, QString title);
    void setProgress(const QString& text);

    ChatController& m_chat;
    /// Its own typesetter: the views' one answers on the UI thread, this one waits off it.
    std::shared_ptr<markdown::MathTypesetter> m_typesetter;
    bool m_busy = false;
    QString m_progress;
};

} // namespace orvane
