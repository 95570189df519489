/*
 * Checks the slash-command functions on plain strings first, then SlashAutocompleteController on a
 * live TextEdit, and last the table of key decisions in ComposerKeys. In the controller tests the
 * field is the only input: changing its text or caret makes the controller look for a token,
 * filter the commands and open or close its menu, and insertSelected() writes back into the same
 * field. Expected positions are caret offsets counted from the start of the text, so they change
 * with the length of the localized names.
 */
#include "composer_keys.h"
#include "slash_autocomplete_controller.h"
#include "slash_commands.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace orvane;
using namespace Qt::StringLiterals;

/// The slash-command rules (token at the caret, filter, localized names), the autocomplete
/// controller over a real text field, and the composer's key decisions.
class TestSlashCommands : public QObject {
    Q_OBJECT

private:
    // Shared by all the tests and outlives the fields created from it, which each test destroys on
    // return.
    QQmlEngine m_engine;

    /// A real QtQuick TextEdit, as the composer's field is one.
    std::unique_ptr<QObject> makeField()
    {
        // The component can go once create() has run; the object it made belongs to the caller.
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nTextEdit { textFormat: TextEdit.PlainText }", QUrl());
        std::unique_ptr<QObject> field(component.create());
        Q_ASSERT(field);
        return field;
    }

    static void type(QObject* field, const QString& text)
    {
        // The text has to be set first, as TextEdit ignores a caret position beyond its text. The
        // two steps notify separately, so the controller also sees the new text before the caret
        // has reached its end.
        field->setProperty("text", text);
        field->setProperty("cursorPosition", int(text.size()));
    }

private Q_SLOTS:
    void detectsTheTokenAtTheCaret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("query");

        // A caret of 1 lies just behind the first character. start is the index of the slash, and
        // query is the text between the slash and the caret. Rows without a token carry 0 and an
        // empty query as fillers that are not compared.
        QTest::newRow("lone slash") << u"/"_s << 1 << true << 0 << QString();
        QTest::newRow("command start") << u"/he"_s << 3 << true << 0 << u"he"_s;
        // The slash is at index 5 and the caret at 10, leaving the four characters of "heat" as
        // the query.
        QTest::newRow("after a space") << u"look /heat"_s << 10 << true << 5 << u"heat"_s;
        QTest::newRow("after a line break") << u"a\n/x"_s << 4 << true << 2 << u"x"_s;
        QTest::newRow("after a tab") << u"a\t/x"_s << 4 << true << 2 << u"x"_s;
        QTest::newRow("after a carriage return") << u"a\r/x"_s << 4 << true << 2 << u"x"_s;
        QTest::newRow("chinese query") << u"/大盘"_s << 3 << true << 0 << u"大盘"_s;
        QTest::newRow("digits, underscore, hyphen") << u"/a_1-b"_s << 6 << true << 0 << u"a_1-b"_s;
        // The query stops at the caret, not at the end of the word, so "/heatmap" with the caret
        // at 3 gives "he".
        QTest::newRow("caret inside the token") << u"/heatmap now"_s << 3 << true << 0 << u"he"_s;
        // A token has to start the text or follow whitespace, which keeps fractions, paths and
        // links from opening the menu.
        QTest::newRow("slash inside a word") << u"a/he"_s << 4 << false << 0 << QString();
        // The slash nearest to the caret follows a letter, and the first one would have a second
        // slash in its query, so neither starts a token.
        QTest::newRow("path-like") << u"/usr/bin"_s << 8 << false << 0 << QString();
        QTest::newRow("punctuation") << u"/he!"_s << 4 << false << 0 << QString();
        QTest::newRow("dot") << u"/a.b"_s << 4 << false << 0 << QString();
        QTest::newRow("caret before the slash") << u"/he"_s << 0 << false << 0 << QString();
        // The space ends the token, so a finished command no longer counts.
        QTest::newRow("after the word") << u"/he "_s << 4 << false << 0 << QString();
        QTest::newRow("no slash") << u"hello"_s << 5 << false << 0 << QString();
        QTest::newRow("empty text") << QString() << 0 << false << 0 << QString();
        // A caret outside the text finds nothing; it is not moved to the nearest valid position,
        // which would have found "he" here.
        QTest::newRow("caret past the end") << u"/he"_s << 4 << false << 0 << QString();
        QTest::newRow("negative caret") << u"/he"_s << -1 << false << 0 << QString();
    }

    void detectsTheTokenAtTheCaret()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(bool, found);
        QFETCH(int, start);
        QFETCH(QString, query);

        const auto span = detectSlashTokenAtCaret(text, caret);
        QCOMPARE(span.has_value(), found);
        if (found) {
            QCOMPARE(span->start, start);
            // The span ends at the caret, which makes it the range that an insertion replaces.
            QCOMPARE(span->end, caret);
            QCOMPARE(span->query, query);
        }
    }

    void filtersByAnyNameIgnoringCase_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");

        // An empty query returns the entire catalogue, so this row has to grow with every command
        // added.
        QTest::newRow("empty: everything") << QString() << QStringList { u"heatmap"_s };
        QTest::newRow("prefix") << u"he"_s << QStringList { u"heatmap"_s };
        // A match may lie anywhere in the name, not just at its beginning.
        QTest::newRow("inside") << u"map"_s << QStringList { u"heatmap"_s };
        QTest::newRow("upper case") << u"HEAT"_s << QStringList { u"heatmap"_s };
        // Names in all languages are searched, whatever the interface language is; the query
        // carries no locale.
        QTest::newRow("chinese name") << u"热力"_s << QStringList { u"heatmap"_s };
        QTest::newRow("no match") << u"hex"_s << QStringList {};
        // The word occurs in the English description but in no name.
        QTest::newRow("description is not searched") << u"dashboard"_s << QStringList {};
    }

    void filtersByAnyNameIgnoringCase()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        QStringList found;
        for (const SlashCommandSpec& spec : filterSlashCommands(query))
            found.append(spec.id);
        QCOMPARE(found, ids);
    }

    void localizesNames_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");

        QTest::newRow("en") << u"en_US"_s << u"heatmap"_s << u"Open the A-share market fund-flow dashboard"_s;
        QTest::newRow("zh") << u"zh_CN"_s << u"大盘热力图"_s << u"打开 A 股大盘资金热力图 dashboard"_s;
        // The language decides and the region does not, so Taiwan gets the same text as mainland
        // China.
        QTest::newRow("zh, Taiwan") << u"zh_TW"_s << u"大盘热力图"_s << u"打开 A 股大盘资金热力图 dashboard"_s;
        QTest::newRow("other language: English") << u"de_DE"_s << u"heatmap"_s
                                                 << u"Open the A-share market fund-flow dashboard"_s;
    }

    void localizesNames()
    {
        QFETCH(QString, locale);
        QFETCH(QString, name);
        QFETCH(QString, description);
        // The expected texts are those of heatmap, so it has to remain the first entry of the
        // catalogue.
        const SlashCommandSpec& heatmap = slashCommandCatalogue().first();
        QCOMPARE(slashCommandLocalizedName(heatmap, QLocale(locale)), name);
        QCOMPARE(slashCommandLocalizedDescription(heatmap, QLocale(locale)), description);
    }

    void localizedNameFallsBackToTheFirstWithoutEnglish()
    {
        // German is not among the names and neither is English, the usual fallback, so the first
        // entry "carte" is used. Chinese is listed and still matches directly.
        const SlashCommandSpec spec { u"x"_s, { { u"fr"_s, u"carte"_s }, { u"zh"_s, u"地图"_s } }, {} };
        QCOMPARE(slashCommandLocalizedName(spec, QLocale(u"de"_s)), u"carte"_s);
        QCOMPARE(slashCommandLocalizedName(spec, QLocale(u"zh"_s)), u"地图"_s);
    }

    void followsTheFieldWhileTyping()
    {
        auto field = makeField();
        SlashAutocompleteController slash;
        slash.setTextField(field.get());
        // Created after the field is attached, so it records what typing causes and not the
        // attaching itself.
        QSignalSpy changed(&slash, &SlashAutocompleteController::changed);

        type(field.get(), u"/"_s);
        QVERIFY(slash.menuOpen());
        // A lone slash has an empty query and offers every command.
        QCOMPARE(slash.items().size(), slashCommandCatalogue().size());
        QCOMPARE(slash.tokenStart(), 0);
        QVERIFY(!changed.isEmpty());

        type(field.get(), u"/he"_s);
        QVERIFY(slash.menuOpen());
        QCOMPARE(slash.items().first().toMap().value(u"name"_s).toString(), u"heatmap"_s);

        type(field.get(), u"/hex"_s);
        QVERIFY(!slash.menuOpen());
        // A query without matches closes the menu and also gives up the token, which -1 stands
        // for.
        QCOMPARE(slash.tokenStart(), -1);

        type(field.get(), u"x/he"_s);
        QVERIFY(!slash.menuOpen());

        // Moving the caret back into a token opens the menu again.
        type(field.get(), u"see /heat now"_s);
        QVERIFY(!slash.menuOpen());
        // Only the caret moves here, so the controller must follow it as well as the text. The
        // slash is at index 4 and the caret at 7, which makes the query "he".
        field->setProperty("cursorPosition", 7);
        QVERIFY(slash.menuOpen());
        QCOMPARE(slash.tokenStart(), 4);
    }

    void movesTheSelectionRound()
    {
        auto field = makeField();
        SlashAutocompleteController slash;
        slash.setTextField(field.get());
        type(field.get(), u"/"_s);
        const int count = int(slash.items().size());
        QCOMPARE(slash.selectedIndex(), 0);
        slash.moveSelectionUp();
        // Moving up from the first entry wraps to the last, and moving down from there wraps back.
        // With three commands that would be 0, 2, 0; with a single one the index stays at 0
        // throughout.
        QCOMPARE(slash.selectedIndex(), count - 1);
        slash.moveSelectionDown();
        QCOMPARE(slash.selectedIndex(), 0);
        slash.dismiss();
        // Dismissing leaves the selection on the first entry.
        QCOMPARE(slash.selectedIndex(), 0);
        QVERIFY(!slash.menuOpen());
    }

    void insertsTheSelectedCommand_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caretAfter");

        // The insertion is the slash, the name and one space: 1 + 7 + 1 = 9.
        QTest::newRow("english") << u"en"_s << u"/he"_s << 3 << u"/heatmap "_s << 9;
        // The Chinese name has five characters, so the caret lands at 1 + 5 + 1 = 7. The typed
        // "he" matched the English name, yet the name of the interface language is inserted.
        QTest::newRow("chinese") << u"zh"_s << u"/he"_s << 3 << u"/大盘热力图 "_s << 7;
        QTest::newRow("chinese query") << u"zh"_s << u"/大盘"_s << 3 << u"/大盘热力图 "_s << 7;
        // The token covers 5 to 7 and is replaced by the nine characters of "/heatmap ", so the
        // caret ends at 5 + 9 = 14. The space that was already there stays, hence two in a row.
        QTest::newRow("mid text") << u"en"_s << u"show /h today"_s << 7 << u"show /heatmap  today"_s << 14;
    }

    void insertsTheSelectedCommand()
    {
        QFETCH(QString, language);
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);

        auto field = makeField();
        SlashAutocompleteController slash;
        slash.setLanguageCode(language);
        slash.setTextField(field.get());
        // Text and caret are set separately because type() would put the caret at the end, which
        // the mid-text row must avoid.
        field->setProperty("text", before);
        field->setProperty("cursorPosition", caret);
        QVERIFY(slash.menuOpen());

        slash.insertSelected();
        QCOMPARE(field->property("text").toString(), after);
        QCOMPARE(field->property("cursorPosition").toInt(), caretAfter);
        // Its own edit does not reopen the menu.
        QVERIFY(!slash.menuOpen());
    }

    void insertsNothingForAStaleToken()
    {
        auto field = makeField();
        SlashAutocompleteController slash;
        slash.setTextField(field.get());
        // The token found here covers 6 to 11.
        type(field.get(), u"hello /heat"_s);
        QVERIFY(slash.menuOpen());
        // The text shrinks behind the controller's back (its signals blocked).
        field->blockSignals(true);
        // With signals blocked the controller keeps that old range, although the text is now two
        // characters long. insertSelected() must notice the mismatch and leave the field as it is,
        // even though "/h" would be a token of its own.
        field->setProperty("text", u"/h"_s);
        field->blockSignals(false);

        slash.insertSelected();
        QCOMPARE(field->property("text").toString(), u"/h"_s);
        QVERIFY(!slash.menuOpen());
    }

    void decidesTheComposerKeys_data()
    {
        using K = ComposerKeys;
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("menuOpen");
        QTest::addColumn<bool>("composing");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("action");

        // The enum values are kept as ints to fit the int columns of the table.
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int keypad = Qt::KeypadModifier;
        // clang-format off
        QTest::newRow("enter sends") << int(Qt::Key_Return) << none << false << false << false << false << false << false << int(K::Send);
        // The Enter key of the number pad arrives as Key_Enter with the keypad modifier set, so
        // that modifier must not be taken for a deliberate one such as Shift.
        QTest::newRow("numpad enter sends") << int(Qt::Key_Enter) << keypad << false << false << false << false << false << false << int(K::Send);
        QTest::newRow("enter sends while streaming") << int(Qt::Key_Return) << none << false << false << false << false << true << false << int(K::Send);
        // An empty field makes no difference to Enter here; the flag matters for the Up key
        // further down.
        QTest::newRow("enter sends an empty field") << int(Qt::Key_Return) << none << false << false << false << true << false << false << int(K::Send);
        // While an input method is composing, Enter confirms its text, so it must be neither a
        // send nor a new line.
        QTest::newRow("enter while composing") << int(Qt::Key_Return) << none << false << false << true << false << false << false << int(K::PassThrough);
        QTest::newRow("numpad enter while composing") << int(Qt::Key_Enter) << keypad << false << false << true << false << false << false << int(K::PassThrough);
        QTest::newRow("shift enter") << int(Qt::Key_Return) << shift << false << false << false << false << false << false << int(K::NewLine);
        QTest::newRow("shift numpad enter") << int(Qt::Key_Enter) << (shift | keypad) << false << false << false << false << false << false << int(K::NewLine);
        // A key held down repeats, and without this rule one long press would send several times.
        QTest::newRow("repeated enter") << int(Qt::Key_Return) << none << true << false << false << false << false << false << int(K::PassThrough);
        // An open menu takes these keys before their ordinary meaning applies, so Enter inserts
        // the command instead of sending the message.
        QTest::newRow("menu: down") << int(Qt::Key_Down) << none << false << true << false << false << false << false << int(K::MenuDown);
        QTest::newRow("menu: up") << int(Qt::Key_Up) << none << false << true << false << false << false << false << int(K::MenuUp);
        QTest::newRow("menu: tab") << int(Qt::Key_Tab) << none << false << true << false << false << false << false << int(K::MenuInsert);
        QTest::newRow("menu: enter") << int(Qt::Key_Return) << none << false << true << false << false << false << false << int(K::MenuInsert);
        QTest::newRow("menu: numpad enter") << int(Qt::Key_Enter) << keypad << false << true << false << false << false << false << int(K::MenuInsert);
        // Escape closes the menu first, even during an edit; cancelling the edit is what it does
        // when no menu is open.
        QTest::newRow("menu: escape while editing") << int(Qt::Key_Escape) << none << false << true << false << false << false << true << int(K::MenuDismiss);
        QTest::newRow("menu: other keys type") << int(Qt::Key_A) << none << false << true << false << false << false << false << int(K::PassThrough);
        // Repeats are passed on with the menu open too, so holding Down does not run through the
        // entries.
        QTest::newRow("menu: repeated down") << int(Qt::Key_Down) << none << true << true << false << false << false << false << int(K::PassThrough);
        QTest::newRow("tab without menu") << int(Qt::Key_Tab) << none << false << false << false << false << false << false << int(K::PassThrough);
        // Editing the last message needs an empty field, no streaming reply and no Shift. The next
        // three rows each break one of these conditions, and the key then keeps its normal effect.
        QTest::newRow("up in an empty field") << int(Qt::Key_Up) << none << false << false << false << true << false << false << int(K::EditLast);
        QTest::newRow("up with text") << int(Qt::Key_Up) << none << false << false << false << false << false << false << int(K::PassThrough);
        QTest::newRow("up while streaming") << int(Qt::Key_Up) << none << false << false << false << true << true << false << int(K::PassThrough);
        QTest::newRow("shift up") << int(Qt::Key_Up) << shift << false << false << false << true << false << false << int(K::PassThrough);
        QTest::newRow("escape while editing") << int(Qt::Key_Escape) << none << false << false << false << false << false << true << int(K::CancelEdit);
        QTest::newRow("escape otherwise") << int(Qt::Key_Escape) << none << false << false << false << false << false << false << int(K::PassThrough);
        QTest::newRow("letters") << int(Qt::Key_A) << none << false << false << false << false << false << false << int(K::PassThrough);
        // clang-format on
    }

    void decidesTheComposerKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, menuOpen);
        QFETCH(bool, composing);
        QFETCH(bool, empty);
        QFETCH(bool, streaming);
        QFETCH(bool, editing);
        QFETCH(int, action);
        const ComposerKeys keys;
        // The six flags are all bool, so two swapped arguments would still compile; their order
        // has to match the columns above.
        QCOMPARE(keys.action(key, modifiers, autoRepeat, menuOpen, composing, empty, streaming, editing), action);
    }
};

QTEST_MAIN(TestSlashCommands)
#include "tst_slash_commands.moc"
