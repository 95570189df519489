/*
 * Reads single fields of a shared message record and replaces whatever is missing with an empty or
 * invalid value, so a row delegate needs no null checks. Nothing is cached: each getter goes to
 * the record at the time of the call. A view without a record answers every getter in the same
 * way, with empty values or false.
 */
#include "chat/application/chat_message_view.h"

namespace orvane {

QString ChatMessageView::id() const { return m_message ? m_message->id : QString(); }

QString ChatMessageView::role() const
{
    return m_message ? messageRoleName(m_message->role) : QString();
}

QString ChatMessageView::text() const { return m_message ? m_message->text : QString(); }

// Tests the record's text in place, without handing out a string.
bool ChatMessageView::hasText() const { return m_message && !m_message->text.isEmpty(); }

bool ChatMessageView::streaming() const { return m_message && m_message->streaming; }

bool ChatMessageView::cancelled() const { return m_message && m_message->cancelled; }

// An invalid date stands for two cases, a view without a record and a record without the time.
QDateTime ChatMessageView::createdAt() const
{
    return m_message ? m_message->createdAt.value_or(QDateTime()) : QDateTime();
}

QDateTime ChatMessageView::finishedAt() const
{
    return m_message ? m_message->finishedAt.value_or(QDateTime()) : QDateTime();
}

QString ChatMessageView::toolName() const
{
    return m_message ? m_message->toolName.value_or(QString()) : QString();
}

bool ChatMessageView::toolCompleted() const { return m_message && m_message->toolCompleted; }

// Separate from `toolCompleted`: false here does not say that the tool has finished.
bool ChatMessageView::toolErrored() const { return m_message && m_message->toolErrored; }

QString ChatMessageView::visualPackageJson() const
{
    return m_message ? m_message->visualPackageJson.value_or(QString()) : QString();
}

QString ChatMessageView::verifyAction() const
{
    return m_message ? m_message->verifyAction.value_or(QString()) : QString();
}

QString ChatMessageView::verifyDeficiency() const
{
    return m_message ? m_message->verifyDeficiency.value_or(QString()) : QString();
}

bool ChatMessageView::hasImage() const { return m_message && m_message->image.has_value(); }

QDateTime ChatMessageView::startedAt() const
{
    return m_message ? m_message->startedAt.value_or(QDateTime()) : QDateTime();
}

// A `QVariant` keeps zero apart from unknown: a count of 0 gives a valid variant holding 0, a
// missing count gives a null one.
QVariant ChatMessageView::promptTokens() const
{
    return m_message && m_message->promptTokens ? QVariant(*m_message->promptTokens) : QVariant();
}

QVariant ChatMessageView::completionTokens() const
{
    return m_message && m_message->completionTokens ? QVariant(*m_message->completionTokens)
                                                    : QVariant();
}

QString ChatMessageView::toolUseId() const
{
    return m_message ? m_message->toolUseId.value_or(QString()) : QString();
}

QVariantMap ChatMessageView::toolInput() const
{
    return m_message ? m_message->toolInput.value_or(QVariantMap()) : QVariantMap();
}

// Empty also when the view has no record; `hasImage` tells whether there is an image at all.
QString ChatMessageView::imageMime() const
{
    return m_message && m_message->image ? m_message->image->mime() : QString();
}

QString ChatMessageView::imageDataBase64() const
{
    return m_message && m_message->image ? m_message->image->dataBase64() : QString();
}

QString ChatMessageView::imageDataUrl() const
{
    // Without this check the result would be "data:;base64,", which is not empty and would look
    // like an image to a binding.
    if (!m_message || !m_message->image)
        return {};
    // For the type "image/png" and the data "AAAA" this gives "data:image/png;base64,AAAA". The
    // string is built anew on each call, and its length grows with the image.
    return QStringLiteral("data:") + m_message->image->mime() + QStringLiteral(";base64,")
        + m_message->image->dataBase64();
}

} // namespace orvane
