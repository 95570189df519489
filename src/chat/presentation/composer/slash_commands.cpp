/*
 * Holds the slash-command catalogue and the stateless functions around it. Text and a caret index
 * go into detectSlashTokenAtCaret, whose query then selects commands in filterSlashCommands, and
 * the localized lookups turn a command into display text through pick.
 */
#include "slash_commands.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

QString pick(const QList<QPair<QString, QString>>& texts, const QLocale& locale)
{
    // QLocale maps legacy codes ("iw", "in", …) to their current ones already.
    const QString language = QLocale::languageToCode(locale.language());
    QString english;
    for (const auto& [code, text] : texts) {
        if (code == language)
            return text;
        if (code == u"en"_s && english.isNull())
            english = text;
    }
    if (!english.isNull())
        return english;
    return texts.isEmpty() ? QString() : texts.first().second;
}

bool endsWord(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

const QList<SlashCommandSpec>& slashCommandCatalogue()
{
    static const QList<SlashCommandSpec> catalogue {
        SlashCommandSpec {
            u"heatmap"_s,
            { { u"en"_s, u"heatmap"_s }, { u"zh"_s, u"大盘热力图"_s } },
            { { u"en"_s, u"Open the A-share market fund-flow dashboard"_s },
                { u"zh"_s, u"打开 A 股大盘资金热力图 dashboard"_s } },
        },
    };
    return catalogue;
}

std::optional<SlashTokenSpan> detectSlashTokenAtCaret(const QString& text, int caret)
{
    if (caret < 0 || caret > text.size())
        return std::nullopt;
    // Walks back from the caret to the start of its word. In "hi /he" with the caret at 6 it stops
    // at 3, after the space, and the query is "he". Text behind the caret is not looked at.
    int start = caret;
    while (start > 0 && !endsWord(text.at(start - 1)))
        --start;
    // An empty word, with the caret at 0 or right after a separator, has to be ruled out first:
    // start may then equal text.size(), where at() would be out of range.
    if (start >= caret || text.at(start) != u'/')
        return std::nullopt;
    const QString query = text.mid(start + 1, caret - start - 1);
    static const QRegularExpression word(u"^[\\p{L}\\p{N}_-]+$"_s);
    // A lone "/" has an empty query and still counts as a token, though the pattern needs at least
    // one character.
    if (!query.isEmpty() && !word.match(query).hasMatch())
        return std::nullopt;
    return SlashTokenSpan { start, caret, query };
}

QList<SlashCommandSpec> filterSlashCommands(const QString& query)
{
    const QList<SlashCommandSpec>& all = slashCommandCatalogue();
    if (query.isEmpty())
        return all;
    const QString needle = query.toLower();
    QList<SlashCommandSpec> matches;
    for (const SlashCommandSpec& spec : all) {
        for (const auto& name : spec.names) {
            // Names in other languages count too, so "map" and "热力" both find the heatmap command.
            // The break keeps a command that matches under two names from being listed twice.
            if (name.second.toLower().contains(needle)) {
                matches.append(spec);
                break;
            }
        }
    }
    return matches;
}

QString slashCommandLocalizedName(const SlashCommandSpec& spec, const QLocale& locale)
{
    return pick(spec.names, locale);
}

QString slashCommandLocalizedDescription(const SlashCommandSpec& spec, const QLocale& locale)
{
    return pick(spec.descriptions, locale);
}

} // namespace orvane
