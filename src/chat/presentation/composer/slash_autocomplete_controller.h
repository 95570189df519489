#pragma once

#include "slash_commands.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orvane {

/// The slash-command menu's state, bound to the composer's text field: it follows every edit
/// of the field's text and caret, offers the commands that match the token at the caret, and
/// puts the chosen command into the text.
class SlashAutocompleteController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The text field it follows (anything with `text` and `cursorPosition`, e.g. a TextArea).
    Q_PROPERTY(QObject* textField READ textField WRITE setTextField NOTIFY textFieldChanged)
    /// Language of the command names: "zh" or "en" (default).
    Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY languageCodeChanged)
    /// The matching commands: { id, name, description } in the composer's language.
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    /// Index of the highlighted command.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    /// True while there are commands to offer: the menu shows and takes the menu keys.
    Q_PROPERTY(bool menuOpen READ menuOpen NOTIFY changed)
    /// Index of the "/" of the current token; -1 when there is none.
    Q_PROPERTY(int tokenStart READ tokenStart NOTIFY changed)
public:
    explicit SlashAutocompleteController(QObject* parent = nullptr);
    ~SlashAutocompleteController() override;

    [[nodiscard]] QObject* textField() const { return m_field; }
    void setTextField(QObject* field);
    [[nodiscard]] QString languageCode() const { return m_languageCode; }
    void setLanguageCode(const QString& code);
    [[nodiscard]] QVariantList items() const;
    [[nodiscard]] int selectedIndex() const { return m_selected; }
    [[nodiscard]] bool menuOpen() const { return !m_items.isEmpty(); }
    [[nodiscard]] int tokenStart() const { return m_span ? m_span->start : -1; }

    /// Re-reads the field's text and caret; runs on every edit of either.
    Q_INVOKABLE void handleTextEdit();
    Q_INVOKABLE void moveSelectionDown();
    Q_INVOKABLE void moveSelectionUp();
    /// Highlights a row (a tap on it).
    Q_INVOKABLE void select(int index);
    /// Replaces the token by "/" + the highlighted command's name + " " and closes the menu.
    Q_INVOKABLE void insertSelected();
    Q_INVOKABLE void dismiss(bool notify = true);

Q_SIGNALS:
    void changed();
    void textFieldChanged();
    void languageCodeChanged();

private:
    [[nodiscard]] QString fieldText() const;
    [[nodiscard]] int fieldCaret() const;

    QPointer<QObject> m_field;
    QString m_languageCode = QStringLiteral("en");
    QList<SlashCommandSpec> m_items;
    int m_selected = 0;
    std::optional<SlashTokenSpan> m_span;
    /// Set while the controller edits the text itself, so that its own edit opens nothing.
    bool m_suppress = false;
};

} // namespace orvane
