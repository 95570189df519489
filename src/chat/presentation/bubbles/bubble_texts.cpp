/*
 * Builds the short texts around a message bubble: times, live and final figures, and fold titles.
 * The caller passes in the current time, so the labels read no clock themselves. Elapsed time and
 * character counts come from shared helpers, which keeps the footers and the reasoning title in
 * agreement, and an empty optional tells the caller that there is no label to show.
 */
#include "bubble_texts.h"

#include <QCoreApplication>

#include <cmath>

namespace orvane::bubbles {

using namespace Qt::StringLiterals;

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Bubbles", text); }

// Pads with a zero on the left: 7 gives "07".
QString twoDigits(int value) { return u"%1"_s.arg(value, 2, 10, QLatin1Char('0')); }

qint64 wholeSeconds(const QDateTime& from, const QDateTime& to)
{
    // Truncated toward zero, as the footers count whole seconds.
    return from.msecsTo(to) / 1000;
}

} // namespace

QString formatBubbleTimestamp(const QDateTime& time, const QDateTime& now)
{
    // Both times are converted before their dates are compared, since the same instant can fall on
    // different days in UTC and local time.
    const QDateTime local = time.toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QDate day = local.date();
    const QString clock = twoDigits(local.time().hour()) + u':' + twoDigits(local.time().minute());
    if (day == today)
        return clock;
    const QString monthDay = twoDigits(day.month()) + u'-' + twoDigits(day.day()) + u' ' + clock;
    if (day.year() == today.year())
        return monthDay;
    return QString::number(day.year()) + u'-' + monthDay;
}

qsizetype characterCount(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips a low surrogate that directly follows a high one, so a pair counts once and a lone
        // surrogate still counts. A letter followed by one emoji outside the basic plane is three
        // units but two characters.
        if (!text.at(i).isLowSurrogate() || i == 0 || !text.at(i - 1).isHighSurrogate())
            ++count;
    }
    return count;
}

std::optional<QString> progressLabel(const ChatMessage& message, const QDateTime& now)
{
    if (!message.startedAt)
        return std::nullopt;
    const qint64 seconds = wholeSeconds(*message.startedAt, now);
    const qsizetype chars = characterCount(message.text);
    // At least one figure must be above zero: text that arrives within the first second is shown
    // with "0s".
    if (seconds <= 0 && chars <= 0)
        return std::nullopt;
    // Tokens are estimated at three characters each and rounded: 340 characters give 113.
    return u"%1s · %2 chars · ~%3 tok"_s.arg(seconds).arg(chars).arg(std::lround(double(chars) / 3.0));
}

std::optional<QString> clockLabel(const ChatMessage& message, const QDateTime& now)
{
    if (message.finishedAt)
        return formatBubbleTimestamp(*message.finishedAt, now);
    if (message.createdAt)
        return formatBubbleTimestamp(*message.createdAt, now);
    return std::nullopt;
}

std::optional<QString> statsLabel(const ChatMessage& message)
{
    // One token count is enough; the part for the absent one is left out below.
    if (!message.startedAt || !message.finishedAt
        || (!message.promptTokens && !message.completionTokens))
        return std::nullopt;
    const qint64 seconds = wholeSeconds(*message.startedAt, *message.finishedAt);
    QStringList parts { QString::number(seconds) + u's' };
    if (message.promptTokens)
        parts << QString::number(*message.promptTokens) + u" in"_s;
    if (message.completionTokens) {
        parts << QString::number(*message.completionTokens) + u" out"_s;
        // Guards the division for replies that took less than a whole second. With 300 tokens in
        // 12 seconds the speed reads "25.0 tok/s".
        if (seconds > 0)
            parts << QString::number(double(*message.completionTokens) / double(seconds), 'f', 1)
                    + u" tok/s"_s;
    }
    return parts.join(u" · "_s);
}

QString reasoningTitle(const ChatMessage& message, const QDateTime& now)
{
    const QString label = tr(QT_TRANSLATE_NOOP("Bubbles", "Reasoning"));
    const qsizetype chars = characterCount(message.text);
    if (message.streaming) {
        const QString figures = u"%1 chars · ~%2 tok, streaming…"_s.arg(chars).arg(std::lround(double(chars) / 3.0));
        // Without a start time the elapsed seconds are dropped and the character and token figures
        // remain.
        if (message.startedAt)
            return label + u"  ("_s + QString::number(wholeSeconds(*message.startedAt, now)) + u"s · "_s + figures + u')';
        return label + u"  ("_s + figures + u')';
    }
    // Stats need both times and a token count, so a finished message lacking them falls through to
    // the plain character count.
    if (const auto stats = statsLabel(message))
        return label + u"  ("_s + *stats + u')';
    return label + u"  ("_s + QString::number(chars) + u" chars)"_s;
}

QString verifyTitle(const ChatMessage& message)
{
    const QString action = message.verifyAction.value_or(QString());
    const QString verified = tr(QT_TRANSLATE_NOOP("Bubbles", "Verified"));
    if (action == u"revise"_s) {
        const QString deficiency = message.verifyDeficiency.value_or(QString());
        // A revision without a stated deficiency gets the arrow in place of the reason.
        return deficiency.isEmpty() ? verified + u"  ↻"_s : verified + u"  — "_s + deficiency;
    }
    if (action == u"pass"_s)
        return verified + u"  ✓"_s;
    // Reached with no action and also with one other than "revise" or "pass".
    return tr(QT_TRANSLATE_NOOP("Bubbles", "Verifying")) + u'…';
}

bool foldOpen(std::optional<bool> userChoice, bool streaming, bool expandedHint)
{
    // Tested for presence, not truth: a stored `false` keeps the fold closed even while the
    // message streams.
    if (userChoice)
        return *userChoice;
    return streaming || expandedHint;
}

} // namespace orvane::bubbles
