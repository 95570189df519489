/*
 * Gives QML the texts, states and groupings that chat bubbles show. A call unwraps its QVariant,
 * or list of them, into message pointers, hands these to the functions of the bubbles namespace
 * and turns the result into strings, bools or maps that QML can read. The state held is a revision
 * number, which an application-wide event filter raises on a language change so that bindings run
 * again. Visual error reasons cross to QML and back as names, not numbers.
 */
#include "bubbles_support.h"

#include "approval.h"
#include "bubble_texts.h"
#include "chat/application/chat_message_view.h"
#include "chat/domain/chat_list_item.h"
#include "tool_activity.h"
#include "visual_error.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

namespace orvane {

using namespace Qt::StringLiterals;

namespace {

// A variant that cannot give a ChatMessageView yields a default-constructed view, so callers test
// the pointer for null before they use it.
ChatMessagePtr messageOf(const QVariant& value)
{
    return value.value<ChatMessageView>().message();
}

std::vector<ChatMessagePtr> messagesOf(const QVariantList& values)
{
    std::vector<ChatMessagePtr> messages;
    messages.reserve(values.size());
    for (const QVariant& value : values) {
        // Nulls are dropped because the grouping functions dereference each pointer without a
        // test. The result can be shorter than the QML list, and the counts in titles cover only
        // the messages kept.
        if (auto message = messageOf(value))
            messages.push_back(std::move(message));
    }
    return messages;
}

QVariantList entriesToList(const std::vector<bubbles::GroupEntry>& entries)
{
    QVariantList list;
    for (const auto& entry : entries) {
        // Messages are wrapped in ChatMessageView again, so that QML can pass an entry's message
        // straight back to methods such as toolDoingLine.
        list.append(QVariantMap {
            { u"message"_s, QVariant::fromValue(ChatMessageView(entry.message)) },
            { u"count"_s, entry.count },
            { u"expandedHint"_s, entry.expandedHint },
        });
    }
    return list;
}

const QStringList& reasonNames()
{
    // The order must match the enumerators of VisualErrorReason, since names and values are
    // converted by position: "runtimeError" is at index 4 and so is its enumerator. A new reason
    // needs its name at the same place here.
    static const QStringList names { u"schemaInvalid"_s, u"unsupportedKind"_s, u"runtimeMismatch"_s,
        u"forbiddenOrigin"_s, u"runtimeError"_s, u"bridgeTimeout"_s };
    return names;
}

bubbles::VisualErrorReason reasonNamed(const QString& name)
{
    // An unknown name gives index -1, which is raised to 0 and so reads as schemaInvalid.
    return bubbles::VisualErrorReason(std::max(0, int(reasonNames().indexOf(name))));
}

} // namespace

BubblesSupport::BubblesSupport(QObject* parent)
    : QObject(parent)
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool BubblesSupport::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application object also sees events bound for other objects, so the target
    // is compared too; otherwise one language switch could raise the revision several times.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange) {
        // The number is raised before the signal, so bindings that run on it read the new value.
        ++m_textRevision;
        Q_EMIT textRevisionChanged();
    }
    return QObject::eventFilter(watched, event);
}

QString BubblesSupport::formatBubbleTimestamp(const QDateTime& time) const
{
    return bubbles::formatBubbleTimestamp(time, QDateTime::currentDateTime());
}

QString BubblesSupport::progressLabel(const QVariant& message, const QDateTime& now) const
{
    // The label is optional; both a missing message and a missing label become an empty string.
    const auto m = messageOf(message);
    return m ? bubbles::progressLabel(*m, now).value_or(QString()) : QString();
}

QString BubblesSupport::clockLabel(const QVariant& message) const
{
    const auto m = messageOf(message);
    return m ? bubbles::clockLabel(*m, QDateTime::currentDateTime()).value_or(QString()) : QString();
}

QString BubblesSupport::statsLabel(const QVariant& message) const
{
    const auto m = messageOf(message);
    return m ? bubbles::statsLabel(*m).value_or(QString()) : QString();
}

QString BubblesSupport::reasoningTitle(const QVariant& message, const QDateTime& now) const
{
    const auto m = messageOf(message);
    return m ? bubbles::reasoningTitle(*m, now) : QString();
}

QString BubblesSupport::verifyTitle(const QVariant& message) const
{
    const auto m = messageOf(message);
    return m ? bubbles::verifyTitle(*m) : QString();
}

bool BubblesSupport::foldOpen(const QVariant& userChoice, bool streaming, bool expandedHint) const
{
    // QML's undefined arrives as an invalid variant and its null as a null one; both mean that the
    // user has not chosen. An explicit false is a choice and is passed on as such.
    const bool chosen = userChoice.isValid() && !userChoice.isNull();
    return bubbles::foldOpen(chosen ? std::optional<bool>(userChoice.toBool()) : std::nullopt,
        streaming, expandedHint);
}

QString BubblesSupport::toolDoingLine(const QVariant& message) const
{
    const auto m = messageOf(message);
    // Name and input are optionals, and both must be set before they are dereferenced below.
    if (!m || !m->toolName || !m->toolInput)
        return {};
    return bubbles::toolDoingLine(*m->toolName, *m->toolInput);
}

QString BubblesSupport::toolGroupState(const QVariantList& messages) const
{
    switch (bubbles::toolGroupState(messagesOf(messages))) {
    case bubbles::ToolGroupState::Running:
        return u"running"_s;
    case bubbles::ToolGroupState::Errored:
        return u"errored"_s;
    case bubbles::ToolGroupState::Done:
        break;
    }
    return u"done"_s;
}

QString BubblesSupport::toolGroupTitle(const QVariantList& messages) const
{
    return bubbles::toolGroupTitle(messagesOf(messages));
}

QVariantList BubblesSupport::toolGroupEntries(const QVariantList& messages) const
{
    return entriesToList(bubbles::toolGroupEntries(messagesOf(messages)));
}

QString BubblesSupport::workingSummary(const QVariantList& messages) const
{
    return bubbles::workingSummary(messagesOf(messages));
}

bool BubblesSupport::workingErrored(const QVariantList& messages) const
{
    return bubbles::anyToolErrored(messagesOf(messages));
}

QVariantList BubblesSupport::workingEntries(const QVariantList& messages) const
{
    return entriesToList(bubbles::workingEntries(messagesOf(messages)));
}

QVariantList BubblesSupport::approvalChoices() const
{
    QVariantList list;
    for (const auto& choice : bubbles::approvalChoices()) {
        list.append(QVariantMap {
            { u"id"_s, choice.id },
            { u"label"_s, choice.label },
            { u"style"_s, choice.style },
            { u"decision"_s, choice.decision },
            { u"persistAs"_s, choice.persistAs },
            { u"needsConfirmation"_s, choice.needsConfirmation },
        });
    }
    return list;
}

QString BubblesSupport::approvalInputText(const QVariantMap& input) const
{
    return bubbles::approvalInputText(input);
}

QVariantMap BubblesSupport::bubbleVisual(const QVariant& message) const
{
    const auto m = messageOf(message);
    const auto visual = m ? bubbles::bubbleVisualOf(*m) : std::nullopt;
    // A "none" map has no "json" or "reason" key, and a "package" map has no "reason", so QML must
    // look at "kind" first.
    if (!visual)
        return { { u"kind"_s, u"none"_s } };
    if (visual->error) {
        return { { u"kind"_s, u"error"_s }, { u"json"_s, visual->packageJson },
            { u"reason"_s, reasonNames().at(int(*visual->error)) } };
    }
    return { { u"kind"_s, u"package"_s }, { u"json"_s, visual->packageJson } };
}

QString BubblesSupport::visualErrorTitle(const QString& reason) const
{
    // Takes the name that bubbleVisual put under "reason" back to its enumerator.
    return bubbles::visualErrorTitle(reasonNamed(reason));
}

QString BubblesSupport::visualErrorDetails(const QString& reason, const QString& details) const
{
    return bubbles::visualErrorDetails(reasonNamed(reason), details);
}

void BubblesSupport::copyMessage(const QString& text) const
{
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace orvane
