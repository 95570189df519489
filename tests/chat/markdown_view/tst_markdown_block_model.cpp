/*
 * Checks how Markdown text becomes the rows of a list model, both when the text grows piece by
 * piece and when it is set at once. Each test gives a MarkdownBlockModel its text, lets the event
 * loop publish the waiting rows, and then reads rows, roles and signals. The reference is the
 * direct path, renderMarkdown followed by segmentBlocks, compared as text through dumpSegments. A
 * model publishes only its first batch inside setMarkdown, so a test that needs the rows of a
 * longer text has to call publishAll or wait on pending() first.
 */
#include "chat/application/chat_message_view.h"
#include "markdown_block_model.h"
#include "richtext/markdown/markdown_renderer.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace orvane::markdown;

namespace {

QString readCorpus(const QString& name)
{
    QFile file(QStringLiteral(ORVANE_CORPUS_DIR) + u'/' + name);
    // Stops the whole run: returning an empty text instead would let the row pass without testing
    // anything.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read corpus file");
    return QString::fromUtf8(file.readAll());
}

/// Lets the model publish every batch of rows.
void publishAll(MarkdownBlockModel& model)
{
    // The later batches come from the event loop, so the loop has to turn until none is pending.
    // The turn limit keeps a model that never finishes from hanging the run; the comparison after
    // the call is then what fails.
    for (int turn = 0; model.pending() && turn < 100000; ++turn)
        QCoreApplication::processEvents();
}

QString mixedAnswer()
{
    // Adjacent literals are joined before the suffix applies, so one u prefix and one _s make all
    // of this a single QString.
    return u"# Results\n\nThe area is $\\pi r^2$ and the [docs](https://example.com/a) say so.\n\n"
           "1. first\n2. second with `code`\n   - nested\n\n"
           "| a | b |\n|:--|--:|\n| 1 | 2 |\n\n"
           "```python\nprint(1)\n```\n\n"
           "$$\n\\int_0^1 x\\,dx\n$$\n\n> quoted *text*\n\n---\n\nThe end."_s;
}

} // namespace

/// The rows of a Markdown view: one per segment, the same whether the answer streamed in or
/// came whole, finished rows untouched while the answer grows, and long answers published a
/// batch at a time.
class TstMarkdownBlockModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void streamedRowsEqualWholeText_data()
    {
        QTest::addColumn<QString>("text");
        const QStringList names = QDir(QStringLiteral(ORVANE_CORPUS_DIR)).entryList({ u"*.md"_s }, QDir::Files, QDir::Name);
        // A wrong or empty corpus folder must fail here, or only the mixed answer would be tested
        // and nobody would notice.
        QVERIFY(!names.isEmpty());
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << readCorpus(name);
        QTest::newRow("mixed answer") << mixedAnswer();
    }
    void streamedRowsEqualWholeText()
    {
        QFETCH(QString, text);
        // The seeds are fixed, so a failure comes back at the same prefix on the next run; the
        // warning below prints both.
        for (quint32 seed = 1; seed <= 4; ++seed) {
            QRandomGenerator random(seed);
            MarkdownBlockModel streamed;
            // Checks the model's signals and indexes on each change. It is declared after the
            // model and so is destroyed before it.
            QAbstractItemModelTester tester(&streamed, QAbstractItemModelTester::FailureReportingMode::QtTest);
            qsizetype pos = 0;
            while (pos < text.size()) {
                // The upper bound is exclusive: most steps add 1 to 7 characters and about one in
                // ten adds 1 to 199. Cuts can fall inside a marker, a fence or a table row, which
                // is where a half-read text is read differently from the finished one. The minimum
                // keeps the last step at the end of the text.
                pos = std::min(text.size(), pos + (random.bounded(10) == 0 ? random.bounded(1, 200) : random.bounded(1, 8)));
                // The model is given the whole text so far, not the new piece.
                streamed.setMarkdown(text.left(pos));
                publishAll(streamed);
                // Renders the same prefix from nothing, so each intermediate state is compared and
                // not only the last one.
                const QString expected = dumpSegments(segmentBlocks(renderMarkdown(text.left(pos))));
                if (dumpSegments(streamed.rows()) != expected) {
                    qWarning().noquote() << "seed" << seed << "prefix" << pos << "\n--- streamed:\n"
                                         << dumpSegments(streamed.rows()) << "--- whole:\n"
                                         << expected;
                    QFAIL("streamed rows differ from the rows of the whole text");
                }
            }
            MarkdownBlockModel whole;
            whole.setMarkdown(text);
            publishAll(whole);
            QCOMPARE(dumpSegments(streamed.rows()), dumpSegments(whole.rows()));
        }
    }

    void finishedRowsStayWhileTheLastGrows()
    {
        MarkdownBlockModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMarkdown(u"Intro paragraph.\n\n```cpp\nint x;\n```\n\nThe last paragraph"_s);
        publishAll(model);
        // The rows are prose, code and prose, so the growing paragraph is row 2.
        QCOMPARE(model.rowCount(), 3);
        const BlockList first = model.rows()[0].blocks;
        const BlockList code = model.rows()[1].blocks;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // No events are processed before the counts below, so a change to the last row has to be
        // announced inside setMarkdown itself: two calls, two dataChanged signals.
        model.setMarkdown(model.markdown() + u" grows"_s);
        model.setMarkdown(model.markdown() + u" and grows."_s);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(changed.count(), 2);
        for (const auto& arguments : std::as_const(changed))
            QCOMPARE(arguments.at(0).toModelIndex().row(), 2);
        QVERIFY(sameBlocks(model.rows()[0].blocks, first));
        QVERIFY(sameBlocks(model.rows()[1].blocks, code));
        QCOMPARE(model.data(model.index(1), MarkdownBlockModel::CodeRole).toString(), u"int x;"_s);
        QCOMPARE(model.data(model.index(1), MarkdownBlockModel::LanguageRole).toString(), u"cpp"_s);

        // A new kind of block after the prose is a new row; the prose row keeps its place.
        model.setMarkdown(model.markdown() + u"\n\n| a |\n|---|\n| 1 |\n"_s);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.data(model.index(3), MarkdownBlockModel::KindRole).toString(), u"table"_s);
        QVERIFY(sameBlocks(model.rows()[0].blocks, first));
    }

    // Blocks of text flow share one row until a block that needs its own row cuts them off. Here
    // heading, paragraph, list, quote and rule make the five blocks of row 0, the formula is row
    // 1, and the text after it starts a new prose row.
    void proseBlocksShareOneRow()
    {
        MarkdownBlockModel model;
        model.setMarkdown(u"# Title\n\nText.\n\n- a\n- b\n\n> quote\n\n---\n\n$$x^2$$\n\nAfter."_s);
        publishAll(model);
        QStringList kinds;
        for (int row = 0; row < model.rowCount(); ++row)
            kinds.append(model.data(model.index(row), MarkdownBlockModel::KindRole).toString());
        QCOMPARE(kinds, (QStringList { u"prose"_s, u"math"_s, u"prose"_s }));
        QCOMPARE(model.rows()[0].blocks.size(), 5);
        // A visual package fence is a row of its own that hands its text to the visual host
        // (which shows the error card for this one).
        model.setMarkdown(u"```visualpackage\nnot json\n```"_s);
        publishAll(model);
        QCOMPARE(model.data(model.index(0), MarkdownBlockModel::KindRole).toString(), u"visual"_s);
        QCOMPARE(model.data(model.index(0), MarkdownBlockModel::CodeRole).toString(), u"not json"_s);
        QCOMPARE(model.data(model.index(0), MarkdownBlockModel::LanguageRole).toString(), u"visualpackage"_s);
    }

    // A text source, while it is set, wins over the markdown property, which is still remembered
    // underneath. The order of the calls matters: "other" is set while the source rules and must
    // come back once the source is gone.
    void aTextSourceStandsInForTheMarkdown()
    {
        MarkdownBlockModel model;
        QAbstractItemModelTester tester(&model);
        model.setMarkdown(u"..."_s);
        auto message = std::make_shared<orvane::ChatMessage>(u"m1"_s, orvane::MessageRole::Assistant);
        message->text = u"First **words**"_s;
        model.setTextSource(QVariant::fromValue(orvane::ChatMessageView(message)));
        QCOMPARE(model.markdown(), u"First **words**"_s);
        // A later markdown waits behind the source; a string source is taken as it is.
        model.setMarkdown(u"other"_s);
        QCOMPARE(model.markdown(), u"First **words**"_s);
        // The longer text is a new message object, as the first one is still held by the view
        // given before.
        auto grown = std::make_shared<orvane::ChatMessage>(*message);
        grown->text += u" and more"_s;
        model.setTextSource(QVariant::fromValue(orvane::ChatMessageView(grown)));
        QCOMPARE(model.markdown(), u"First **words** and more"_s);
        model.setTextSource(u"plain string"_s);
        QCOMPARE(model.markdown(), u"plain string"_s);
        // Without a source the markdown shows again; a value without a text is no source.
        model.setTextSource(QVariant());
        QCOMPARE(model.markdown(), u"other"_s);
        // QSize stands for a valid value that carries no text; it must act like no source rather
        // than blank the view.
        model.setTextSource(QVariant::fromValue(QSize(3, 4)));
        QCOMPARE(model.markdown(), u"other"_s);
        publishAll(model);
        QCOMPARE(model.rowCount(), 1);
    }

    void longAnswersArriveInBatches()
    {
        QString text;
        // Paragraph and code block alternate, so no two neighbours can share a row and 100 turns
        // give 200 rows.
        for (int i = 0; i < 100; ++i)
            text += u"Paragraph %1.\n\n```\ncode %1\n```\n\n"_s.arg(i);
        MarkdownBlockModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.setMarkdown(text);
        // The first batch is there as soon as setMarkdown returns, so a long answer shows its
        // beginning without waiting for the event loop.
        QCOMPARE(model.rowCount(), MarkdownBlockModel::batchRows);
        QVERIFY(model.pending());
        QTRY_VERIFY(!model.pending());
        QCOMPARE(model.rowCount(), 200);
        // Each batch is one insertion, and the division rounds up for a last, partly filled batch.
        // With a batch of 30, for example, 200 rows would take (200 + 29) / 30 = 7 insertions.
        QCOMPARE(inserted.count(), (200 + MarkdownBlockModel::batchRows - 1) / MarkdownBlockModel::batchRows);

        // Replacing the text while rows are still waiting keeps the rows consistent.
        model.setMarkdown(text);
        // Arrives before any event is processed, so batches of the long text are still waiting;
        // none of them may add its rows to the short one.
        model.setMarkdown(u"Short."_s);
        publishAll(model);
        QCOMPARE(model.rowCount(), 1);
        // An empty text clears the rows at once, with no batch to wait for.
        model.setMarkdown(QString());
        QCOMPARE(model.rowCount(), 0);
    }

    void segmentsStopGrowingPastTheirLimit()
    {
        // Thousands of code blocks: the first ones are delegates of their own, the rest share
        // one prose document.
        QString text;
        for (int i = 0; i < 2000; ++i)
            text += u"Paragraph %1.\n\n```\ncode %1\n```\n\n"_s.arg(i);
        const BlockList blocks = renderMarkdown(text);
        const QList<ViewSegment> segments = segmentBlocks(blocks);
        // The 4,000 blocks would make 4,000 segments. After maxSegments of them the rest goes into
        // one last prose segment, code blocks included.
        QCOMPARE(segments.size(), maxSegments + 1);
        QCOMPARE(segments.last().kind, ViewSegment::Kind::Prose);
        // The sum shows that the limit merges blocks but neither drops nor repeats any.
        qsizetype total = 0;
        for (const ViewSegment& segment : segments)
            total += segment.blocks.size();
        QCOMPARE(total, blocks.size());
        QCOMPARE(segments.last().blocks.last(), blocks.last());
    }

    void badInputStillMakesRows_data()
    {
        QTest::addColumn<QString>("text");
        // The division gives 19,418 repeats, about a million characters in all.
        QTest::newRow("1 MB answer") << QString(u"Some *words* and `code` with $x_1$.\n\n- item\n- item\n\n"_s).repeated((1 << 20) / 54);
        QTest::newRow("500 columns") << QString(u"|c"_s).repeated(500) + u"|\n"_s + QString(u"|-"_s).repeated(500) + u"|\n"_s + QString(u"|1"_s).repeated(500) + u"|\n"_s;
        QTest::newRow("10,000 list items") << QString(u"- item\n"_s).repeated(10000);
        QString nested;
        // Each level is indented two spaces more, the width of "- ", so every item is nested in
        // the one before it.
        for (int i = 0; i < 200; ++i)
            nested += QString(i * 2, u' ') + u"- level\n"_s;
        QTest::newRow("lists 200 deep") << nested;
        QTest::newRow("20,000-character formula") << u"$$"_s + QString(u"x+"_s).repeated(10000) + u"$$"_s;
    }
    void badInputStillMakesRows()
    {
        QFETCH(QString, text);
        MarkdownBlockModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMarkdown(text);
        // Even the largest input must show something right after setMarkdown, yet no more than one
        // batch, or the view would stall on it.
        QVERIFY(model.rowCount() >= 1);
        QVERIFY(model.rowCount() <= MarkdownBlockModel::batchRows);
        publishAll(model);
        QCOMPARE(model.rowCount(), model.segments().size());
    }
};

QTEST_MAIN(TstMarkdownBlockModel)
#include "tst_markdown_block_model.moc"
