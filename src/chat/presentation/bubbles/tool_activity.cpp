/*
 * Turns tool calls into the lines, titles and chips shown for them. One path reads a call's name
 * and input, picks a kind and a detail text, shortens the detail and puts a translated verb before
 * it. The other takes a list of messages and derives its state, its title or summary, and its
 * entries, merging neighbouring calls of one tool. The functions keep no state, and the list
 * functions need non-null message pointers.
 */
#include "tool_activity.h"

#include "chat/domain/chat_list_item.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace orvane::bubbles {

using namespace Qt::StringLiterals;

namespace {

// The text is looked up on each call, so it follows the current language. Literals passed in are
// wrapped in QT_TRANSLATE_NOOP with the same "Bubbles" context, because the extraction tool cannot
// see them through this parameter.
QString tr(const char* text) { return QCoreApplication::translate("Bubbles", text); }

QString toolLabel() { return tr(QT_TRANSLATE_NOOP("Bubbles", "Tool")); }
QString triedLabel() { return tr(QT_TRANSLATE_NOOP("Bubbles", "tried")); }

bool running(const ChatMessage& m) { return !m.toolCompleted && !m.toolErrored; }

/// The input entry under `key` when it is a non-empty text.
std::optional<QString> textAt(const QVariantMap& input, const QString& key)
{
    const auto it = input.constFind(key);
    // The type is tested first because toString would also convert numbers and bools, which are
    // not to be shown as a detail.
    if (it == input.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    QString value = it->toString();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

std::optional<ToolDoing> findDoing(const QString& toolName, const QVariantMap& input)
{
    // Names are matched in lower case, so "Bash" and "bash" follow the same rule. The "__search"
    // and "__fetch_content" endings let prefixed tool names match as well.
    const QString name = toolName.toLower();
    // Each rule whose name matches but whose value is missing lets the later rules try.
    if (name == u"web_search"_s || name.endsWith(u"__search"_s)) {
        if (auto v = textAt(input, u"query"_s))
            return ToolDoing { ToolDoingKind::Search, *v };
    }
    if (name == u"webfetch"_s || name.endsWith(u"__fetch_content"_s)) {
        if (auto v = textAt(input, u"url"_s))
            return ToolDoing { ToolDoingKind::Fetch, *v };
    }
    if (name == u"read"_s) {
        if (auto v = textAt(input, u"file_path"_s))
            return ToolDoing { ToolDoingKind::Read, *v };
    }
    if (name == u"edit"_s || name == u"write"_s) {
        if (auto v = textAt(input, u"file_path"_s))
            return ToolDoing { ToolDoingKind::Edit, *v };
    }
    if (name == u"bash"_s) {
        // The description is preferred to the command: { command: "ls -la", description: "List
        // files" } gives "List files".
        if (auto v = textAt(input, u"description"_s))
            return ToolDoing { ToolDoingKind::Bash, *v };
        if (auto v = textAt(input, u"command"_s))
            return ToolDoing { ToolDoingKind::Bash, *v };
    }
    if (name == u"grep"_s) {
        if (auto v = textAt(input, u"pattern"_s))
            return ToolDoing { ToolDoingKind::Grep, *v };
    }
    if (name == u"glob"_s) {
        if (auto v = textAt(input, u"pattern"_s))
            return ToolDoing { ToolDoingKind::Glob, *v };
    }
    // Any other tool, or a known one without its expected value, shows its first non-empty text.
    // QVariantMap iterates in key order, not in the order of the call: { path: "/tmp", mode:
    // "fast" } gives "fast".
    for (auto it = input.constBegin(); it != input.constEnd(); ++it) {
        if (auto v = textAt(input, it.key()))
            return ToolDoing { ToolDoingKind::Generic, *v };
    }
    return std::nullopt;
}

} // namespace

std::vector<ToolChip> groupSameTool(const std::vector<ChatMessagePtr>& messages)
{
    std::vector<ToolChip> chips;
    for (const ChatMessagePtr& message : messages) {
        // Only the last chip is compared, so the order of calls is kept: Bash, Bash, Read, Bash
        // becomes Bash ×2, Read ×1, Bash ×1. Two messages without a tool name count as equal.
        if (!chips.empty() && chips.back().message->toolName == message->toolName) {
            // The chip moves on to the newest call, so it shows the latest message of the streak.
            chips.back().message = message;
            ++chips.back().count;
        } else {
            chips.push_back({ message, 1 });
        }
    }
    return chips;
}

QString cutGraphemes(const QString& text, int limit)
{
    // Counting grapheme clusters rather than UTF-16 units keeps a surrogate pair, or a letter with
    // its combining accent, from being split.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int clusters = 0;
    while (finder.toNextBoundary() != -1) {
        if (++clusters == limit) {
            const qsizetype end = finder.position();
            // The mark is added only if something follows the last counted cluster. With a limit
            // of 3, "abcd" becomes "abc…" while "abc" stays whole; the "…" comes on top of the
            // limit.
            return end < text.size() ? text.left(end) + u'…' : text;
        }
    }
    return text;
}

std::optional<ToolDoing> formatToolDoing(const QString& toolName, const QVariantMap& input)
{
    auto doing = findDoing(toolName, input);
    if (doing)
        doing->detail = cutGraphemes(doing->detail, 80);
    return doing;
}

QString toolDoingLine(const QString& toolName, const QVariantMap& input)
{
    const auto doing = formatToolDoing(toolName, input);
    if (!doing)
        return {};
    switch (doing->kind) {
    case ToolDoingKind::Search:
        return tr(QT_TRANSLATE_NOOP("Bubbles", "Searching: %1")).arg(doing->detail);
    case ToolDoingKind::Fetch:
        return tr(QT_TRANSLATE_NOOP("Bubbles", "Fetching: %1")).arg(doing->detail);
    case ToolDoingKind::Read:
        return tr(QT_TRANSLATE_NOOP("Bubbles", "Reading: %1")).arg(doing->detail);
    case ToolDoingKind::Edit:
        return tr(QT_TRANSLATE_NOOP("Bubbles", "Editing: %1")).arg(doing->detail);
    case ToolDoingKind::Bash:
        return tr(QT_TRANSLATE_NOOP("Bubbles", "Running: %1")).arg(doing->detail);
    case ToolDoingKind::Grep:
        return tr(QT_TRANSLATE_NOOP("Bubbles", "Grepping: %1")).arg(doing->detail);
    case ToolDoingKind::Glob:
        return tr(QT_TRANSLATE_NOOP("Bubbles", "Globbing: %1")).arg(doing->detail);
    case ToolDoingKind::Generic:
        // A generic detail has no fitting verb and is shown bare.
        break;
    }
    return doing->detail;
}

ToolGroupState toolGroupState(const std::vector<ChatMessagePtr>& messages)
{
    // Running is tested first, so a failed call does not show as an error while another is still
    // going. An empty list passes both tests and is Done.
    if (std::any_of(messages.begin(), messages.end(), [](const auto& m) { return running(*m); }))
        return ToolGroupState::Running;
    if (anyToolErrored(messages))
        return ToolGroupState::Errored;
    return ToolGroupState::Done;
}

QString toolGroupTitle(const std::vector<ChatMessagePtr>& messages)
{
    const auto n = messages.size();
    QString title;
    // The test for n > 0 comes first because all_of is true for an empty range, and front() must
    // not be called on an empty vector. No messages thus give the title with count 0.
    const bool oneTool = n > 0 && std::all_of(messages.begin(), messages.end(), [&](const auto& m) {
        return m->toolName == messages.front()->toolName;
    });
    if (oneTool)
        title = toolLabel() + u": "_s + messages.front()->toolName.value_or(QString()) + u" ×"_s + QString::number(n);
    else
        title = toolLabel() + u" · "_s + QString::number(n);
    // Asks for the group's state rather than anyToolErrored, so the mark waits until no call is
    // running.
    if (toolGroupState(messages) == ToolGroupState::Errored)
        title += u" · "_s + triedLabel();
    return title;
}

bool anyToolErrored(const std::vector<ChatMessagePtr>& messages)
{
    return std::any_of(messages.begin(), messages.end(), [](const auto& m) { return m->toolErrored; });
}

QString workingSummary(const std::vector<ChatMessagePtr>& messages)
{
    // Parts have a fixed order, whatever the order of the messages; if none applies, the summary
    // is empty.
    QStringList parts;
    const auto hasRole = [&](MessageRole role) {
        return std::any_of(messages.begin(), messages.end(), [&](const auto& m) { return m->role == role; });
    };
    if (hasRole(MessageRole::Thinking))
        parts << tr(QT_TRANSLATE_NOOP("Bubbles", "Reasoning"));
    // Counts single messages, not merged chips: three Bash calls in a row give ×3 here but one
    // entry with count 3 in workingEntries.
    const auto chips = std::count_if(messages.begin(), messages.end(), [](const auto& m) { return isToolChip(*m); });
    if (chips > 0)
        parts << toolLabel() + u" ×"_s + QString::number(chips);
    if (hasRole(MessageRole::Verify))
        parts << tr(QT_TRANSLATE_NOOP("Bubbles", "Verified"));
    // Unlike the group title, this does not wait for running tools.
    if (anyToolErrored(messages))
        parts << triedLabel();
    return parts.join(u"  ·  "_s);
}

std::vector<GroupEntry> toolGroupEntries(const std::vector<ChatMessagePtr>& messages)
{
    std::vector<GroupEntry> entries;
    for (const ToolChip& chip : groupSameTool(messages))
        entries.push_back({ chip.message, chip.count, false });
    return entries;
}

std::vector<GroupEntry> workingEntries(const std::vector<ChatMessagePtr>& messages)
{
    std::vector<GroupEntry> entries;
    std::vector<ChatMessagePtr> streak;
    // Moves the collected chips into the entries. With an empty streak it adds nothing, so it may
    // be called before each other message.
    const auto flush = [&] {
        for (const ToolChip& chip : groupSameTool(streak))
            entries.push_back({ chip.message, chip.count, false });
        streak.clear();
    };
    for (const ChatMessagePtr& message : messages) {
        if (isToolChip(*message)) {
            streak.push_back(message);
            continue;
        }
        // The streak must go in before the message that ends it, or the order would change. It
        // also splits equal tools: Bash, Bash, a non-chip message, Bash gives Bash ×2, the message
        // unfolded, Bash ×1.
        flush();
        entries.push_back({ message, 1, true });
    }
    // Chips at the end of the list have no later message to flush them.
    flush();
    return entries;
}

} // namespace orvane::bubbles
