#pragma once

#include "chat/domain/chat_message.h"
#include "richtext/math/math_svg.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

namespace orvane {

/// What the HTML form asks of the app: formulas typeset to SVG, and the last frame a chart
/// drew in this run. Unset hooks (or a failed formula, or a chart never drawn) leave the
/// TeX source and a placeholder line.
struct ConversationHtmlHooks {
    std::function<markdown::MathSvg(const QString& tex, markdown::MathStyle style)> typeset;
    std::function<QImage(const QString& visualId)> chartFrame;
};

/// A conversation as one Markdown text: the title, then each message under its author;
/// reasoning, tool calls and verification as quoted blocks.
[[nodiscard]] QString conversationMarkdown(const QString& title, const QList<ChatMessage>& messages);

/// A conversation as one self-contained HTML document: styles in the document, formulas as
/// inline SVG, pictures as data addresses, no scripts and nothing fetched from anywhere;
/// reasoning, tool calls and verification in collapsed `<details>` sections.
[[nodiscard]] QString conversationHtml(
    const QString& title, const QList<ChatMessage>& messages, const ConversationHtmlHooks& hooks = {});

/// Whether typeset SVG may go into an exported page as it stands: no scripts, no event
/// attributes, no embedded documents, and no reference other than to its own glyphs.
[[nodiscard]] bool isInertSvg(const QString& svg);

} // namespace orvane
