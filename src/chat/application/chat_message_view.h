#pragma once

#include "chat/domain/chat_message.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace orvane {

/// A read-only view of one message for a row delegate: the record stays shared with the
/// conversation, so handing a view around copies a pointer, not the text. It reads the record
/// as it is now; the rows model says when to read it again (a changed row).
class ChatMessageView {
    Q_GADGET
    /// The message's id.
    Q_PROPERTY(QString id READ id CONSTANT)
    /// Who it comes from or what it shows: "user", "assistant", "thinking", "verify", "tool",
    /// "system".
    Q_PROPERTY(QString role READ role CONSTANT)
    /// Its text as far as it has arrived.
    Q_PROPERTY(QString text READ text CONSTANT)
    /// Whether it has any text (cheaper for a binding than reading the text).
    Q_PROPERTY(bool hasText READ hasText CONSTANT)
    /// Whether text is still arriving.
    Q_PROPERTY(bool streaming READ streaming CONSTANT)
    /// Whether the user stopped it before it was finished.
    Q_PROPERTY(bool cancelled READ cancelled CONSTANT)
    /// When it was written; invalid when unknown.
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    /// When it stopped streaming; invalid while it streams or when unknown.
    Q_PROPERTY(QDateTime finishedAt READ finishedAt CONSTANT)
    /// The tool a tool message ran; empty for other messages.
    Q_PROPERTY(QString toolName READ toolName CONSTANT)
    /// Whether the tool has finished.
    Q_PROPERTY(bool toolCompleted READ toolCompleted CONSTANT)
    /// Whether the tool failed.
    Q_PROPERTY(bool toolErrored READ toolErrored CONSTANT)
    /// The visual package a tool returned, as JSON text; empty when there is none.
    Q_PROPERTY(QString visualPackageJson READ visualPackageJson CONSTANT)
    /// The action the verification pass recommends; empty when there is none.
    Q_PROPERTY(QString verifyAction READ verifyAction CONSTANT)
    /// The shortcoming the verification pass found; empty when there is none.
    Q_PROPERTY(QString verifyDeficiency READ verifyDeficiency CONSTANT)
    /// Whether an image was sent with it.
    Q_PROPERTY(bool hasImage READ hasImage CONSTANT)
    /// When streaming began; invalid when unknown.
    Q_PROPERTY(QDateTime startedAt READ startedAt CONSTANT)
    /// Prompt tokens of the turn; null when unknown.
    Q_PROPERTY(QVariant promptTokens READ promptTokens CONSTANT)
    /// Completion tokens of the turn; null when unknown.
    Q_PROPERTY(QVariant completionTokens READ completionTokens CONSTANT)
    /// Links a tool message to its call and result; empty for other messages.
    Q_PROPERTY(QString toolUseId READ toolUseId CONSTANT)
    /// The tool call's input; empty when unknown.
    Q_PROPERTY(QVariantMap toolInput READ toolInput CONSTANT)
    /// Media type of the attached image; empty without one.
    Q_PROPERTY(QString imageMime READ imageMime CONSTANT)
    /// The attached image's bytes as standard Base64; empty without one.
    Q_PROPERTY(QString imageDataBase64 READ imageDataBase64 CONSTANT)
    /// The attached image as a "data:" URL an image element can load; empty without one.
    Q_PROPERTY(QString imageDataUrl READ imageDataUrl CONSTANT)

public:
    ChatMessageView() = default;
    explicit ChatMessageView(ChatMessagePtr message)
        : m_message(std::move(message))
    {
    }

    /// The record itself, for C++ readers (a per-message content model); null for an empty view.
    [[nodiscard]] const ChatMessagePtr& message() const { return m_message; }

    [[nodiscard]] QString id() const;
    [[nodiscard]] QString role() const;
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool hasText() const;
    [[nodiscard]] bool streaming() const;
    [[nodiscard]] bool cancelled() const;
    [[nodiscard]] QDateTime createdAt() const;
    [[nodiscard]] QDateTime finishedAt() const;
    [[nodiscard]] QString toolName() const;
    [[nodiscard]] bool toolCompleted() const;
    [[nodiscard]] bool toolErrored() const;
    [[nodiscard]] QString visualPackageJson() const;
    [[nodiscard]] QString verifyAction() const;
    [[nodiscard]] QString verifyDeficiency() const;
    [[nodiscard]] bool hasImage() const;
    [[nodiscard]] QDateTime startedAt() const;
    [[nodiscard]] QVariant promptTokens() const;
    [[nodiscard]] QVariant completionTokens() const;
    [[nodiscard]] QString toolUseId() const;
    [[nodiscard]] QVariantMap toolInput() const;
    [[nodiscard]] QString imageMime() const;
    [[nodiscard]] QString imageDataBase64() const;
    [[nodiscard]] QString imageDataUrl() const;

private:
    ChatMessagePtr m_message;
};

} // namespace orvane

Q_DECLARE_METATYPE(orvane::ChatMessageView)
