/*
 * Keeps the state of a slash-command menu in step with a text field. An edit of the field lands in
 * handleTextEdit, which finds the token at the caret, filters the commands by it and stores both
 * beside a selected index. The selection methods move that index, and insertSelected writes the
 * chosen name over the stored token. State is updated before changed is emitted, so a listener
 * that reads back sees the new values.
 */
#include "slash_autocomplete_controller.h"

#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvane {

SlashAutocompleteController::SlashAutocompleteController(QObject* parent)
    : QObject(parent)
{
}

SlashAutocompleteController::~SlashAutocompleteController()
{
    dismiss(false);
}

void SlashAutocompleteController::setTextField(QObject* field)
{
    if (m_field == field)
        return;
    if (m_field)
        disconnect(m_field, nullptr, this, nullptr);
    m_field = field;
    if (m_field) {
        // Both signals, because a keystroke changes the text before it moves the caret.
        connect(m_field, SIGNAL(textChanged()), this, SLOT(handleTextEdit()));
        connect(m_field, SIGNAL(cursorPositionChanged()), this, SLOT(handleTextEdit()));
    }
    // The stored span holds indexes into the old field's text, so it has to go. Text already in
    // the new field opens no menu until its next edit.
    dismiss();
    Q_EMIT textFieldChanged();
}

void SlashAutocompleteController::setLanguageCode(const QString& code)
{
    if (m_languageCode == code)
        return;
    m_languageCode = code;
    Q_EMIT languageCodeChanged();
    // items() looks the names up when it is read, so an open menu only has to be told to read
    // again.
    if (menuOpen())
        Q_EMIT changed();
}

QVariantList SlashAutocompleteController::items() const
{
    const QLocale locale(m_languageCode);
    QVariantList rows;
    for (const SlashCommandSpec& spec : m_items) {
        rows.append(QVariantMap {
            { u"id"_s, spec.id },
            { u"name"_s, slashCommandLocalizedName(spec, locale) },
            { u"description"_s, slashCommandLocalizedDescription(spec, locale) },
        });
    }
    return rows;
}

QString SlashAutocompleteController::fieldText() const
{
    return m_field ? m_field->property("text").toString() : QString();
}

int SlashAutocompleteController::fieldCaret() const
{
    // -1 is outside the range detectSlashTokenAtCaret accepts, so without a field no token is
    // found.
    return m_field ? m_field->property("cursorPosition").toInt() : -1;
}

void SlashAutocompleteController::handleTextEdit()
{
    if (m_suppress)
        return;
    const auto span = detectSlashTokenAtCaret(fieldText(), fieldCaret());
    const QList<SlashCommandSpec> matches = span ? filterSlashCommands(span->query) : QList<SlashCommandSpec>();
    if (matches.isEmpty()) {
        if (menuOpen() || m_span)
            dismiss();
        return;
    }
    // One keystroke can arrive as two signals; a call that finds nothing new emits nothing.
    if (matches == m_items && span == m_span)
        return;
    m_items = matches;
    m_span = span;
    m_selected = std::clamp(m_selected, 0, int(m_items.size()) - 1);
    Q_EMIT changed();
}

void SlashAutocompleteController::moveSelectionDown()
{
    if (m_items.isEmpty())
        return;
    m_selected = (m_selected + 1) % int(m_items.size());
    Q_EMIT changed();
}

void SlashAutocompleteController::moveSelectionUp()
{
    if (m_items.isEmpty())
        return;
    const int count = int(m_items.size());
    // Adding count first keeps the operand from going negative: with 3 items, index 0 gives (0 + 3
    // - 1) % 3 = 2.
    m_selected = (m_selected + count - 1) % count;
    Q_EMIT changed();
}

void SlashAutocompleteController::select(int index)
{
    if (index < 0 || index >= m_items.size() || index == m_selected)
        return;
    m_selected = index;
    Q_EMIT changed();
}

void SlashAutocompleteController::insertSelected()
{
    if (m_span && m_field && m_selected >= 0 && m_selected < m_items.size()) {
        const QString text = fieldText();
        const SlashTokenSpan span = *m_span;
        // The text may have changed under a menu that stayed open; a stale span inserts nothing.
        if (span.start <= span.end && span.end <= text.size()) {
            const QString insert
                = u"/"_s + slashCommandLocalizedName(m_items.at(m_selected), QLocale(m_languageCode)) + u" "_s;
            m_suppress = true;
            QString edited = text;
            edited.replace(span.start, span.end - span.start, insert);
            // Text goes first, because the new caret index may lie past the end of the old text.
            // For "hi /he" with span 3 to 6, "/heatmap " gives "hi /heatmap " and caret 3 + 9 =
            // 12.
            m_field->setProperty("text", edited);
            m_field->setProperty("cursorPosition", span.start + int(insert.size()));
            m_suppress = false;
        }
    }
    dismiss();
}

void SlashAutocompleteController::dismiss(bool notify)
{
    const bool had = menuOpen() || m_span || m_selected != 0;
    m_items.clear();
    m_span.reset();
    m_selected = 0;
    if (notify && had)
        Q_EMIT changed();
}

} // namespace orvane
