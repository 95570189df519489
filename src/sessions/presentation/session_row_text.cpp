#include "session_row_text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {
// Row texts are translated in the context of the row's view, beside its QML texts.
const char* const kContext = "SessionListTile";

QString tr(const char* source) { return QCoreApplication::translate(kContext, source); }

/// The text on one line, or empty when it is absent or blank.
QString oneLine(const std::optional<QString>& text)
{
    return text ? text->simplified() : QString();
}
} // namespace

bool isWechatSession(const SessionSummary& row) { return row.channel == u"wechat"_s; }

QString sessionRowTitle(const SessionSummary& row)
{
    if (isWechatSession(row))
        return tr(QT_TRANSLATE_NOOP("SessionListTile", "WeChat Channel"));
    if (const QString title = oneLine(row.title); !title.isEmpty())
        return title;
    if (const QString prompt = oneLine(row.firstPrompt); !prompt.isEmpty())
        return prompt;
    return tr(QT_TRANSLATE_NOOP("SessionListTile", "(untitled)"));
}

QString sessionRowSubtitle(const SessionSummary& row) { return oneLine(row.firstPrompt); }

QString sessionRowTime(const QString& lastSeenAt)
{
    // Qt::ISODateWithMs reads the offset ("Z", "+08:00") when there is one and local time
    // when there is none.
    const QDateTime instant = QDateTime::fromString(lastSeenAt.trimmed(), Qt::ISODateWithMs);
    if (!instant.isValid())
        return lastSeenAt;
    // Digits only: the C locale keeps them Western whatever the interface language.
    return QLocale::c().toString(instant.toLocalTime(), u"M/d HH:mm"_s);
}

QString sessionRowAccessibleName(const SessionSummary& row)
{
    QStringList parts;
    if (row.pinned)
        parts.append(tr(QT_TRANSLATE_NOOP("SessionListTile", "Pinned")));
    parts.append(sessionRowTitle(row));
    if (isWechatSession(row))
        parts.append(tr(QT_TRANSLATE_NOOP("SessionListTile", "WeChat")));
    if (const QString subtitle = sessionRowSubtitle(row); !subtitle.isEmpty())
        parts.append(subtitle);
    parts.append(sessionRowTime(row.lastSeenAt));
    return parts.join(u", "_s);
}

QString sessionListView(bool hasError, int count, bool loading)
{
    if (count == 0 && hasError)
        return u"error"_s;
    if (count == 0 && !loading)
        return u"empty"_s;
    return u"list"_s;
}

bool sessionMatchesFilter(const SessionSummary& row, const QString& filter)
{
    const QString wanted = filter.simplified();
    if (wanted.isEmpty())
        return true;
    // Qt compares case-insensitively by case folding, which covers every script, not ASCII only.
    return oneLine(row.title).contains(wanted, Qt::CaseInsensitive)
        || oneLine(row.firstPrompt).contains(wanted, Qt::CaseInsensitive);
}

bool sessionListNearEnd(double offset, double maxExtent) { return offset >= maxExtent - 200.0; }

} // namespace orvane
