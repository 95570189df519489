/*
 * Sends TeX through MathTypesetter and checks the MathSvg that comes back: markup and em metrics
 * for good input, an error text for bad input, limits on length, nesting and time, the result
 * cache, and delivery through the typeset signal. One typesetter serves the slots, so its cache
 * and its conversions() count carry over from one to the next; a test that expects a first
 * conversion needs a formula no earlier slot has used. The time limit is tested on a second
 * instance with a short budget.
 */
#include "richtext/math/math_typesetter.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace orvane::markdown;

/// The SVG side of the typesetter runs with QtCore and QtQml only (this test has no GUI).
class TstMathTypesetter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_typesetter = std::make_unique<MathTypesetter>(); }
    void cleanupTestCase() { m_typesetter.reset(); }

    void typesets_data()
    {
        QTest::addColumn<QString>("tex");
        QTest::addColumn<bool>("display");
        QTest::newRow("power, text style") << u"x^2"_s << false;
        QTest::newRow("fraction and root, display") << u"\\frac{a+b}{\\sqrt{c}}"_s << true;
        QTest::newRow("tall parentheses") << u"\\left(\\frac{\\frac{a}{b}}{\\frac{c}{d}}\\right)"_s << true;
        // \right. is an empty delimiter: it balances \left while nothing is drawn on that side,
        // leaving one brace stretched over five rows.
        QTest::newRow("very tall brace") << u"\\left\\{\\begin{matrix}a\\\\b\\\\c\\\\d\\\\e\\end{matrix}\\right."_s << true;
        QTest::newRow("long arrow and over-brace") << u"A \\xrightarrow{\\text{long label here}} B + \\overbrace{a+b+c+d}^{n}"_s << true;
        QTest::newRow("tall root") << u"\\sqrt{\\frac{\\frac{1}{2}}{\\frac{3}{4}}}"_s << true;
        QTest::newRow("numbered tag") << u"E = mc^2 \\tag{3}"_s << true;
        // The emoji takes two UTF-16 units, so this row also covers text outside the basic plane.
        QTest::newRow("emoji in text") << u"\\text{😀 ok} + x_1"_s << false;
        QTest::newRow("chemistry") << u"\\ce{H2O + CO2 -> H2CO3}"_s << false;
    }
    void typesets()
    {
        QFETCH(QString, tex);
        QFETCH(bool, display);
        const MathSvg result = m_typesetter->typesetBlocking(tex, display ? MathStyle::Display : MathStyle::Text);
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(result.svg.startsWith(u"<svg"_s));
        QVERIFY(result.widthEm > 0);
        QVERIFY(result.ascentEm > 0);
        // Zero is allowed for the depth because a formula may have nothing below the baseline;
        // width and ascent must be positive.
        QVERIFY(result.depthEm >= 0);
        // The renderer draws nothing after a nested <svg>; there must be exactly one.
        QCOMPARE(result.svg.count(u"<svg"_s), 1);
        // The em width belongs in the widthEm field. With 2.5 there, the markup may not contain
        // width="2.5, whatever digits or unit would follow.
        QVERIFY(!result.svg.contains(u"width=\""_s + QString::number(result.widthEm)));
    }

    void tagLabelFollowsTheFormula()
    {
        const MathSvg tagged = m_typesetter->typesetBlocking(u"a \\tag{7}"_s, MathStyle::Display);
        const MathSvg plain = m_typesetter->typesetBlocking(u"a"_s, MathStyle::Display);
        QVERIFY(tagged.ok);
        // The label and its gap must add more than 1 em to the plain formula. The upper bound of
        // 10 em catches a tag pushed out to the edge of a full-width line.
        QVERIFY(tagged.widthEm > plain.widthEm + 1);
        QVERIFY(tagged.widthEm < 10);
    }

    void tableRulesCarryTheirStroke()
    {
        const MathSvg result = m_typesetter->typesetBlocking(u"\\begin{array}{c|c} a & b \\\\ \\hline c & d \\end{array}"_s, MathStyle::Display);
        QVERIFY(result.ok);
        // The bar in c|c and the \hline give one line element each, and both must carry the stroke
        // width themselves.
        QCOMPARE(result.svg.count(u"<line"_s), 2);
        QCOMPARE(result.svg.count(u"stroke-width=\"70\""_s), 2);
    }

    void badTexIsAnErrorResult_data()
    {
        QTest::addColumn<QString>("tex");
        QTest::addColumn<QString>("errorId");
        QTest::newRow("missing brace") << u"\\frac{a"_s << u"MissingCloseBrace"_s;
        QTest::newRow("unknown command") << u"\\notacommand x"_s << u"UndefinedControlSequence"_s;
        // \a expands to itself plus an x, so expansion has no natural end; a limit has to stop it
        // and report an error.
        QTest::newRow("runaway macro") << u"\\def\\a{\\a x}\\a"_s << u"MaxMacroSub1"_s;
        QTest::newRow("extra close brace") << u"a}"_s << u"ExtraCloseMissingOpen"_s;
        QTest::newRow("too long") << QString(MathJaxEngine_maxLength + 1, u'x') << u"formula too long"_s;
    }
    // After a failure another formula must succeed. Its subscript is a hash of the row's TeX,
    // which makes it differ from row to row, so the cache cannot answer in place of the engine.
    void badTexIsAnErrorResult()
    {
        QFETCH(QString, tex);
        QFETCH(QString, errorId);
        const MathSvg result = m_typesetter->typesetBlocking(tex, MathStyle::Text);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.startsWith(errorId), qPrintable(result.error));
        // The engine is still usable afterwards.
        QVERIFY(m_typesetter->typesetBlocking(u"y_"_s + QString::number(qHash(tex)) + u"^2"_s, MathStyle::Text).ok);
    }

    void pathologicalTexFailsWithoutStallingTheQueue()
    {
        MathTypesetter typesetter(nullptr, std::chrono::milliseconds(300));
        // Nesting that would exhaust the script's stack is refused before the script runs.
        const MathSvg deep = typesetter.typesetBlocking(QString(5000, u'{') + u'x' + QString(5000, u'}'), MathStyle::Display);
        // The input has 10001 characters, well under the length limit, so the refusal comes from
        // the nesting.
        QVERIFY(!deep.ok);
        QCOMPARE(deep.error, u"formula nested too deeply"_s);
        // Escaped braces do not count, and ordinary nesting still typesets (with the normal
        // time budget: a loaded machine may need more than this instance's 300 ms).
        QVERIFY(m_typesetter->typesetBlocking(QString(u"\\{"_s).repeated(300) + u"x"_s, MathStyle::Text).ok);
        // Twenty real levels pass where 5000 were refused. The 300 braces in the check before are
        // escaped characters and open no group.
        QVERIFY(m_typesetter->typesetBlocking(QString(20, u'{') + u'x' + QString(20, u'}'), MathStyle::Text).ok);
        // A huge matrix is valid TeX but takes seconds: interrupted at the budget.
        const QString huge = u"\\begin{matrix}"_s + QString(u"a&b&c\\\\"_s).repeated(2000) + u"\\end{matrix}"_s;
        // 2000 rows of 7 characters plus the begin and end commands make 14026 characters. That is
        // below the length limit and nests hardly at all, so the time budget is what stops it.
        const MathSvg slow = typesetter.typesetBlocking(huge, MathStyle::Display);
        QVERIFY(!slow.ok);
        QCOMPARE(slow.error, u"formula took too long"_s);
        // The engine goes on working afterwards.
        QVERIFY(typesetter.typesetBlocking(u"\\frac{1}{2}"_s, MathStyle::Display).ok);
    }

    void cachedFormulaRunsNoScript()
    {
        const QString tex = u"\\sum_{k=0}^{n} \\binom{n}{k} = 2^n"_s;
        // Holds as long as no earlier slot has typeset this formula in display style on the shared
        // typesetter.
        QVERIFY(!m_typesetter->cached(tex, MathStyle::Display));
        const MathSvg first = m_typesetter->typesetBlocking(tex, MathStyle::Display);
        const int conversions = m_typesetter->conversions();
        const MathSvg second = m_typesetter->typesetBlocking(tex, MathStyle::Display);
        QCOMPARE(m_typesetter->conversions(), conversions);
        QCOMPARE(second.svg, first.svg);
        // Style is part of the key: text style is a new conversion with another layout.
        const MathSvg inlineStyle = m_typesetter->typesetBlocking(tex, MathStyle::Text);
        QCOMPARE(m_typesetter->conversions(), conversions + 1);
        QVERIFY(inlineStyle.svg != first.svg);
    }

    void requestDeliversOnTheCallersThread()
    {
        // The spy must be connected before the first request, or a result could be missed.
        QSignalSpy spy(m_typesetter.get(), &MathTypesetter::typeset);
        m_typesetter->request(u"\\alpha_{async}"_s, MathStyle::Text);
        m_typesetter->request(u"\\alpha_{async}"_s, MathStyle::Text); // joins the pending one
        m_typesetter->request(u"\\frac{1}{"_s, MathStyle::Text);
        // Three requests give two signals, since the repeated one shares a result. The macro runs
        // the event loop while it waits, which lets results reach this thread.
        QTRY_COMPARE(spy.size(), 2);
        // Results arrive in the order of the requests. Argument 0 of the signal is the TeX and
        // argument 2 the MathSvg.
        QCOMPARE(spy.at(0).at(0).toString(), u"\\alpha_{async}"_s);
        QVERIFY(spy.at(0).at(2).value<MathSvg>().ok);
        // A failure is delivered through the same signal as a success, told apart by ok, so a
        // caller is not left waiting.
        QVERIFY(!spy.at(1).at(2).value<MathSvg>().ok);
        // Known now: answered at once from the cache.
        m_typesetter->request(u"\\alpha_{async}"_s, MathStyle::Text);
        // No event loop runs between the request and this check, so the signal has to be emitted
        // inside request() itself.
        QCOMPARE(spy.size(), 3);
    }

private:
    // Must match the length limit of the typesetter: the "too long" row is one character longer,
    // and would no longer be refused if that limit were raised alone.
    static constexpr qsizetype MathJaxEngine_maxLength = 20000;
    std::unique_ptr<MathTypesetter> m_typesetter;
};

QTEST_GUILESS_MAIN(TstMathTypesetter)
#include "tst_math_typesetter.moc"
