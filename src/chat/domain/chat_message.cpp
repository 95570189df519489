/*
 * Builds a message from its named options and stamps the times at which streaming starts and ends.
 * A message created without streaming gets no start time.
 */
#include "chat/domain/chat_message.h"

namespace orvane {

ChatMessage::ChatMessage(QString id_, MessageRole role_, ChatMessageOptions options)
    : id(std::move(id_))
    , role(role_)
    , text(std::move(options.text))
    , streaming(options.streaming)
    , createdAt(std::move(options.createdAt))
    , toolUseId(std::move(options.toolUseId))
    , toolName(std::move(options.toolName))
    , toolInput(std::move(options.toolInput))
    , toolCompleted(options.toolCompleted)
    , toolErrored(options.toolErrored)
    , visualPackageJson(std::move(options.visualPackageJson))
    , image(std::move(options.image))
{
    if (streaming)
        startedAt = QDateTime::currentDateTime();
}

void ChatMessage::finalize()
{
    streaming = false;
    // Each call overwrites the end time, so a repeated call moves it later.
    finishedAt = QDateTime::currentDateTime();
}

} // namespace orvane
