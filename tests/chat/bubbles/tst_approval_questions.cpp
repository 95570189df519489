/*
 * Checks the logic behind two prompts a chat can show: the choices and input text of an approval,
 * and the answers gathered by a QuestionForm. The approval functions hold no state and are
 * compared with fixed tables. Each form test makes its own QuestionForm, calls setQuestions()
 * first, then answers by question index with toggle() or setFreeAnswer(). Results are read back
 * from answers(), which is keyed by question text and not by index.
 */
#include "approval.h"
#include "question_form.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace orvane;
using namespace orvane::bubbles;

namespace {

// Builds a question as the map the form reads. The label "Red" gets the description "about Red".
QVariantMap choiceQuestion(const QString& text, const QStringList& labels, bool multi)
{
    QVariantList options;
    for (const QString& label : labels)
        options << QVariantMap { { u"label"_s, label }, { u"description"_s, u"about "_s + label } };
    return { { u"question"_s, text }, { u"options"_s, options }, { u"multiSelect"_s, multi } };
}

// With no "options" key the form takes the question as free text.
QVariantMap freeQuestion(const QString& text) { return { { u"question"_s, text } }; }

} // namespace

class TestApprovalQuestions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void approvalChoicesInOrder()
    {
        const auto choices = approvalChoices();
        // Checked before the loop: a failed QCOMPARE leaves the function, so indexes 0 to 3 are
        // not read from a shorter list.
        QCOMPARE(choices.size(), 4u);
        struct Want {
            QString label, decision, persistAs;
            bool confirm;
        };
        const Want want[] = {
            { u"Deny once"_s, u"deny"_s, u"once"_s, false },
            { u"Allow once"_s, u"allow"_s, u"once"_s, false },
            { u"Allow for this conversation"_s, u"allow"_s, u"session"_s, false },
            { u"Always allow"_s, u"allow"_s, u"always"_s, true },
        };
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(choices[i].label, want[i].label);
            QCOMPARE(choices[i].decision, want[i].decision);
            QCOMPARE(choices[i].persistAs, want[i].persistAs);
            // Only the lasting rule is asked again.
            QCOMPARE(choices[i].needsConfirmation, want[i].confirm);
        }
    }

    void inputText_data()
    {
        QTest::addColumn<QVariantMap>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QVariantMap {} << u"(no input)"_s;
        // A QVariantMap is sorted by key, so "command" comes before "timeout" however the map was
        // filled.
        QTest::newRow("entries in map order") << QVariantMap { { u"command"_s, u"ls"_s }, { u"timeout"_s, 30 } }
                                              << u"command: ls\ntimeout: 30"_s;
        // The limit of 200 applies to the value alone; the "k: " in front is not counted.
        QTest::newRow("exactly 200 kept") << QVariantMap { { u"k"_s, QString(200, u'a') } } << u"k: "_s + QString(200, u'a');
        QTest::newRow("201 cut") << QVariantMap { { u"k"_s, QString(201, u'a') } } << u"k: "_s + QString(200, u'a') + u"..."_s;
        // 199 letters and two emoji are 201 characters, so one emoji stays. An emoji takes two
        // UTF-16 units, so a cut at 200 units would split the first one in half.
        QTest::newRow("emoji counted as one") << QVariantMap { { u"k"_s, QString(199, u'a') + u"😀😀"_s } }
                                              << u"k: "_s + QString(199, u'a') + u"😀..."_s;
        // Text is bare at the top level but quoted inside a nested value, which is written as
        // compact JSON.
        QTest::newRow("nested values as JSON")
            << QVariantMap { { u"edits"_s, QVariantList { QVariantMap { { u"old"_s, u"a"_s } }, 2 } }, { u"flag"_s, true }, { u"ratio"_s, 0.5 } }
            << u"edits: [{\"old\":\"a\"},2]\nflag: true\nratio: 0.5"_s;
        QTest::newRow("null") << QVariantMap { { u"k"_s, QVariant::fromValue(nullptr) } } << u"k: null"_s;
    }
    void inputText()
    {
        QFETCH(QVariantMap, input);
        QFETCH(QString, expected);
        QCOMPARE(approvalInputText(input), expected);
    }

    void singleChoiceKeepsOneLabel()
    {
        QuestionForm form;
        form.setQuestions({ choiceQuestion(u"Colour?"_s, { u"Red"_s, u"Blue"_s }, false) });
        QVERIFY(!form.complete());
        form.toggle(0, u"Red"_s);
        form.toggle(0, u"Red"_s); // tapping the chosen chip again keeps it
        QCOMPARE(form.answers(), (QVariantMap { { u"Colour?"_s, u"Red"_s } }));
        // Another label replaces the first one, since this question allows a single choice.
        form.toggle(0, u"Blue"_s);
        QCOMPARE(form.answers(), (QVariantMap { { u"Colour?"_s, u"Blue"_s } }));
        QVERIFY(form.complete());
    }

    void multipleChoiceInSelectionOrder()
    {
        QuestionForm form;
        QSignalSpy changed(&form, &QuestionForm::answersChanged);
        form.setQuestions({ choiceQuestion(u"Which?"_s, { u"A"_s, u"B"_s, u"C"_s }, true) });
        form.toggle(0, u"C"_s);
        form.toggle(0, u"A"_s);
        // The order is that of the taps, not of the options, and the labels are joined by a comma
        // without a space.
        QCOMPARE(form.answers().value(u"Which?"_s).toString(), u"C,A"_s);
        // Off and on again moves C to the end, so "C,A" becomes "A,C".
        form.toggle(0, u"C"_s);
        form.toggle(0, u"C"_s);
        QCOMPARE(form.answers().value(u"Which?"_s).toString(), u"A,C"_s);
        QCOMPARE(form.selections().value(u"Which?"_s).toStringList(), (QStringList { u"A"_s, u"C"_s }));
        form.toggle(0, u"A"_s);
        form.toggle(0, u"C"_s);
        QVERIFY(!form.complete()); // nothing chosen any more
        // Six toggles each change the answer. The lower bound leaves room for a signal from
        // setQuestions() too.
        QVERIFY(changed.count() >= 6);
    }

    void freeTextMustBeMoreThanSpace()
    {
        QuestionForm form;
        form.setQuestions({ freeQuestion(u"Name?"_s), choiceQuestion(u"Size?"_s, { u"S"_s }, false) });
        // The choice is answered first, so only the blank free text can keep the form incomplete.
        form.toggle(1, u"S"_s);
        form.setFreeAnswer(0, u"   "_s);
        QVERIFY(!form.isAnswered(0));
        QVERIFY(!form.complete());
        // Outer spaces and the line break are trimmed from the stored answer.
        form.setFreeAnswer(0, u"  Ada \n"_s);
        QVERIFY(form.complete());
        QCOMPARE(form.answers(), (QVariantMap { { u"Name?"_s, u"Ada"_s }, { u"Size?"_s, u"S"_s } }));
    }

    void sameTextSharesAnswer()
    {
        QuestionForm form;
        form.setQuestions({ freeQuestion(u"Why?"_s), freeQuestion(u"Why?"_s) });
        // Answers are stored under the question text, so answering index 1 also answers index 0
        // and the map has one entry.
        form.setFreeAnswer(1, u"because"_s);
        QVERIFY(form.isAnswered(0));
        QCOMPARE(form.answers(), (QVariantMap { { u"Why?"_s, u"because"_s } }));
    }

    void newQuestionsStartAfresh()
    {
        QuestionForm form;
        form.setQuestions({ freeQuestion(u"Q"_s) });
        form.setFreeAnswer(0, u"x"_s);
        // The same text is used again on purpose: an old answer stored under "Q" would reappear if
        // setQuestions() did not clear it.
        form.setQuestions({ freeQuestion(u"Q"_s) });
        QVERIFY(!form.complete());
        QCOMPARE(form.answers().value(u"Q"_s).toString(), QString());
    }

    void optionLabels()
    {
        QCOMPARE(QuestionForm::optionLabel({ { u"label"_s, u"Yes"_s } }), u"Yes"_s);
        // A description does not stand in for a label; the fixed placeholder is used.
        QCOMPARE(QuestionForm::optionLabel({ { u"description"_s, u"d"_s } }), u"(unlabeled)"_s);
    }
};

QTEST_GUILESS_MAIN(TestApprovalQuestions)
#include "tst_approval_questions.moc"
