#pragma once

#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>

#include <optional>

namespace orvane {

/// A command the composer offers after "/". Its name is what gets typed into the message, so
/// the agent receives it as the words of the user's message.
struct SlashCommandSpec {
    QString id;
    /// Language code → display name, in catalogue order.
    QList<QPair<QString, QString>> names;
    /// Language code → one-line description.
    QList<QPair<QString, QString>> descriptions;

    friend bool operator==(const SlashCommandSpec&, const SlashCommandSpec&) = default;
};

/// The "/" and what follows it up to the caret.
struct SlashTokenSpan {
    /// Index of the "/".
    int start = 0;
    /// The caret index.
    int end = 0;
    /// Text between them.
    QString query;

    friend bool operator==(const SlashTokenSpan&, const SlashTokenSpan&) = default;
};

/// Every command the composer knows.
[[nodiscard]] const QList<SlashCommandSpec>& slashCommandCatalogue();

/// The slash token the caret is in: the current word (after the last space, tab or line break
/// before the caret) must start with "/" and continue with letters, digits, "_" or "-" only.
[[nodiscard]] std::optional<SlashTokenSpan> detectSlashTokenAtCaret(const QString& text, int caret);

/// The commands whose display name in any language contains the query, ignoring case; all of
/// them for an empty query.
[[nodiscard]] QList<SlashCommandSpec> filterSlashCommands(const QString& query);

/// The name for the locale's language, else the English one, else the first.
[[nodiscard]] QString slashCommandLocalizedName(const SlashCommandSpec& spec, const QLocale& locale);
/// The description for the locale's language, else the English one, else the first.
[[nodiscard]] QString slashCommandLocalizedDescription(const SlashCommandSpec& spec, const QLocale& locale);

} // namespace orvane
