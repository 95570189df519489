/*
 * Holds StreamingMarkdown, which receives text in deltas, to one rule: its blocks must have the
 * same content as renderMarkdown gives for the whole text so far. Seeded random splits of corpus
 * files and of generated text search for a breach, while smaller tests cover block identity, late
 * formulas and late reference definitions. The counters plainAppends, blockParses and
 * parsedCharacters then show whether a delta took a shortcut or went through the parser. Each test
 * builds its own stream, so the order of the slots does not matter.
 */
#include "richtext/markdown/markdown_renderer.h"
#include "richtext/markdown/streaming_markdown.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace orvane::markdown;

namespace {

QString readCorpus(const QString& name)
{
    // ORVANE_CORPUS_DIR has to be defined by the build as a string literal, because QStringLiteral
    // accepts nothing else.
    QFile file(QStringLiteral(ORVANE_CORPUS_DIR) + u'/' + name);
    // qFatal ends the whole process, so an unreadable file cannot pass as an empty text that
    // trivially succeeds.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read corpus file");
    return QString::fromUtf8(file.readAll());
}

QStringList corpusNames()
{
    // Sorting by name fixes the order of the rows and of the joined text in the last row. A
    // missing directory gives an empty list, which the caller's size check catches.
    return QDir(QStringLiteral(ORVANE_CORPUS_DIR)).entryList({ u"*.md"_s }, QDir::Files, QDir::Name);
}

} // namespace

class TstStreamingMarkdown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void equalsFullParseAtRandomSplits_data()
    {
        QTest::addColumn<QString>("text");
        const QStringList names = corpusNames();
        // With a wrong directory the one remaining row would be an empty text, and the test would
        // pass without having compared anything.
        QVERIFY(names.size() >= 6);
        QString all;
        for (const QString& name : names) {
            const QString text = readCorpus(name);
            QTest::newRow(qPrintable(name)) << text;
            // The blank line keeps the last paragraph of one file from running into the first of
            // the next.
            all += text + u"\n\n"_s;
        }
        QTest::newRow("whole corpus as one answer") << all;
    }
    void equalsFullParseAtRandomSplits()
    {
        QFETCH(QString, text);
        // ORVANE_STREAM_SEEDS widens the search when hunting for a divergence.
        const int seeds = std::max(12, qEnvironmentVariableIntValue("ORVANE_STREAM_SEEDS"));
        // An unset or non-numeric variable reads as 0, so at least 12 seeds run. The generator
        // depends on the seed alone, so a seed printed in a failure repeats the same splits.
        for (quint32 seed = 1; seed <= quint32(seeds); ++seed) {
            QRandomGenerator random(seed);
            StreamingMarkdown stream;
            qsizetype pos = 0;
            while (pos < text.size()) {
                // Small deltas most of the time, now and then a long one.
                const qsizetype size = random.bounded(10) == 0 ? random.bounded(1, 200) : random.bounded(1, 8);
                // bounded() excludes its upper end: a delta has 1 to 199 characters in about one
                // step of ten and 1 to 7 otherwise. It is at least 1, so the loop advances, and
                // min() trims the last one.
                const qsizetype end = std::min(text.size(), pos + size);
                // Cuts fall between UTF-16 units without regard to meaning. A delta may end inside
                // a marker, a word or a surrogate pair, and the stream must still agree with a
                // full parse of the same prefix.
                stream.append(QStringView(text).mid(pos, end - pos));
                pos = end;
                // A full parse after every delta makes the cost grow with the square of the text
                // length; keep that in mind before adding large corpus files.
                const BlockList expected = renderMarkdown(text.left(pos));
                if (!sameContent(stream.blocks(), expected)) {
                    qWarning().noquote() << "seed" << seed << "prefix length" << pos << "\n--- streamed:\n"
                                         << dumpBlocks(stream.blocks()) << "--- full parse:\n"
                                         << dumpBlocks(expected);
                    QFAIL("streamed blocks differ from a full parse");
                }
            }
        }
    }

    void equalsFullParseForDenseInlineSyntax()
    {
        // Lines thick with inline syntax, where the streaming parser re-parses only the words
        // after the last point where everything was closed, and where paragraphs end and
        // blocks start: every prefix must show exactly what a full parse shows.
        static const QStringList words = { u"word"_s, u"Text"_s, u"snake_case"_s, u"2024"_s, u"e.g."_s, u"中文"_s,
            u"naïve"_s, u"www.example.com"_s, u"https://a.example/x_(y)"_s, u"me@ex.org"_s, u"&amp;"_s, u"&copy"_s };
        static const QStringList syntax = { u"*"_s, u"**"_s, u"***"_s, u"_"_s, u"__"_s, u"~"_s, u"~~"_s, u"`"_s,
            u"``"_s, u"$"_s, u"$$"_s, u"x^2"_s, u"{"_s, u"}"_s, u"["_s, u"]"_s, u"("_s, u")"_s, u"]("_s, u"!["_s, u"<"_s,
            u">"_s, u"<b>"_s, u"</b>"_s, u"!"_s, u"."_s, u","_s, u";"_s, u":"_s, u"-"_s, u"+"_s, u"#"_s, u"|"_s,
            u"\""_s, u"'"_s, u"\t"_s, u"\\"_s, u"\\("_s, u"\\)"_s, u"]:"_s,
            u"[a link](https://example.org/a-b.c/d)"_s, u"](http"_s, u"s://"_s, u"ftp:/"_s, u"x:"_s, u"example.org."_s };
        // These pieces begin with a line break so that block syntax lands where it counts. "-x"
        // and "2024 " resemble list markers without being any, which tests the decision to stay in
        // the paragraph.
        static const QStringList lineStarts = { u"\n"_s, u"\n\n"_s, u"\n- "_s, u"\n1. "_s, u"\n  "_s, u"\n> "_s, u"\n# "_s,
            u"\n---\n"_s, u"\n**"_s, u"\n`"_s, u"\n2024 "_s, u"\n-x"_s, u"\n| a | b |\n|---|---|\n"_s, u"\n```\n"_s };
        // The texts are short, so more of them run than in the corpus test: 400 with the variable
        // unset, and max(400, 50 * 40) = 2000 with it set to 50.
        const int texts = std::max(400, qEnvironmentVariableIntValue("ORVANE_STREAM_SEEDS") * 40);
        for (quint32 seed = 1; seed <= quint32(texts); ++seed) {
            QRandomGenerator random(seed);
            QString text;
            for (int piece = 0, pieces = random.bounded(20, 80); piece < pieces; ++piece) {
                // Out of 100 draws about 40 add a word, 30 a space, 26 a piece of syntax and 4 a
                // line start. Nothing separates the pieces, so markers often touch letters.
                const int pick = random.bounded(100);
                if (pick < 40)
                    text += words.at(random.bounded(words.size()));
                else if (pick < 70)
                    text += u' ';
                else if (pick < 96)
                    text += syntax.at(random.bounded(syntax.size()));
                else
                    text += lineStarts.at(random.bounded(lineStarts.size()));
            }
            StreamingMarkdown stream;
            qsizetype pos = 0;
            while (pos < text.size()) {
                // Deltas of 1 to 11 characters; the text is short enough that no longer ones are
                // mixed in.
                const qsizetype end = std::min(text.size(), pos + random.bounded(1, 12));
                stream.append(QStringView(text).mid(pos, end - pos));
                pos = end;
                const BlockList expected = renderMarkdown(text.left(pos));
                if (!sameContent(stream.blocks(), expected)) {
                    qWarning().noquote() << "seed" << seed << "text" << text.left(pos) << "\n--- streamed:\n"
                                         << dumpBlocks(stream.blocks()) << "--- full parse:\n"
                                         << dumpBlocks(expected);
                    QFAIL("streamed blocks differ from a full parse");
                }
            }
        }
    }

    void finishedBlocksKeepTheirIdentity()
    {
        StreamingMarkdown stream;
        stream.append(u"# Title\n\nFirst paragraph.\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\nStreaming"_s);
        const BlockList before = stream.blocks();
        // The heading, the paragraph, the table and the paragraph still being written.
        QCOMPARE(before.size(), 4);
        stream.append(u" paragraph grows"_s);
        stream.append(u".\n\n- and a list"_s);
        const BlockList after = stream.blocks();
        QCOMPARE(after.size(), 5);
        // Comparing addresses is stricter than sameContent(): a finished block must be the very
        // same object, so anything a caller keeps per block address stays valid while text
        // arrives.
        QCOMPARE(after[0].get(), before[0].get());
        QCOMPARE(after[1].get(), before[1].get());
        QCOMPARE(after[2].get(), before[2].get());
        // The paragraph that was still open is replaced by a new object as it grows, so a changed
        // address tells a caller that the content changed.
        QVERIFY(after[3].get() != before[3].get());
        // Work stays near the tail: far less than re-parsing everything on every delta.
        QVERIFY(stream.parsedCharacters() < 3 * stream.text().size());
    }

    void aLaterBareFormulaRejoinsEarlierParagraphs()
    {
        // Until a bare formula appears the text is parsed as written (three blank lines keep
        // the indented code's blank lines); once one is wrapped, paragraphs are re-joined.
        const QString start = u"    code\n\n\n    more\n\n"_s;
        StreamingMarkdown stream;
        stream.append(start);
        QVERIFY(sameContent(stream.blocks(), renderMarkdown(start)));
        const QString formula = u"\\frac{a}{b} = \\sqrt{c}"_s;
        stream.append(formula);
        // Wrapping the formula also changes the blank lines inside the code block above it, so the
        // stream has to correct a block that already looked finished.
        QVERIFY(sameContent(stream.blocks(), renderMarkdown(start + formula)));
        QCOMPARE(stream.blocks().last()->kind, MarkdownBlock::Kind::DisplayMath);
        stream.append(u" which is the ratio we need for the whole proof"_s);
        // Ten prose words now follow the formula, too many for a bare one. The paragraph falls
        // back from display math to text, and the re-joining of the earlier paragraphs has to be
        // undone as well.
        QCOMPARE(stream.blocks().last()->kind, MarkdownBlock::Kind::Paragraph);
        QVERIFY(sameContent(stream.blocks(), renderMarkdown(stream.text())));
    }

    void referenceDefinitionsApplyBackwards()
    {
        StreamingMarkdown stream;
        stream.append(u"See [the docs][d].\n\nMore text.\n\n"_s);
        // Without a definition for d the brackets are ordinary text, so the sentence is one span.
        QCOMPARE(stream.blocks().first()->spans.size(), 1);
        stream.append(u"[d]: https://example.org/docs\n"_s);
        QVERIFY(sameContent(stream.blocks(), renderMarkdown(stream.text())));
        // Span 0 is now "See " and span 1 the link. The paragraph was closed by a blank line long
        // before, yet a definition further down must still reach it.
        QVERIFY(stream.blocks().first()->spans.at(1).link.has_value());
    }

    // The last column tells whether the delta must be taken without running the parser. It is
    // false where the new characters could change how earlier ones read, or could not be shown as
    // they stand.
    void plainDeltasSkipTheParser_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("delta");
        QTest::addColumn<bool>("withoutParsing");
        QTest::newRow("words") << u"Some text"_s << u" and more words"_s << true;
        QTest::newRow("plain punctuation mid-line") << u"Rates"_s << u" went up 5% - and/or +3 = #1 | A&B!"_s << true;
        QTest::newRow("closing a link destination") << u"[a](b"_s << u")"_s << false;
        // Without its semicolon &amp is literal text; the delta turns those four visible
        // characters into a single ampersand.
        QTest::newRow("completing an entity") << u"x &amp"_s << u";"_s << false;
        QTest::newRow("Chinese") << u"中文的回答"_s << u"继续写，然后。"_s << true;
        QTest::newRow("trailing spaces") << u"Some text"_s << u" and  "_s << true;
        QTest::newRow("after trailing spaces") << u"Some text  "_s << u"and more"_s << true;
        QTest::newRow("words after strong text") << u"it is **bold**"_s << u" and plain"_s << true;
        QTest::newRow("words after a space after strong text") << u"an *em* "_s << u"x"_s << true;
        QTest::newRow("words after code and math") << u"see `a` and $x^2$"_s << u" then more"_s << true;
        QTest::newRow("words after a link") << u"see [l](https://a.example)"_s << u" then more"_s << true;
        QTest::newRow("words after an unsafe link ending like its text") << u"see [a)](foo)"_s << u" more"_s << true;
        QTest::newRow("words after an entity with something open before it") << u"an *open &amp;"_s << u" more"_s << false;
        QTest::newRow("words after an autolink whose target is refused") << u"an *open www.ex.com/中 "_s << u"more"_s << false;
        // The link and the delta equal those of the accepted row with [a)](foo). The unclosed star
        // before them is what forces a parse.
        QTest::newRow("the same with something open before it") << u"an *open [a)](foo)"_s << u" more"_s << false;
        QTest::newRow("a space after an image") << u"see ![cat](c.png)"_s << u" "_s << true;
        QTest::newRow("after an intraword underscore") << u"snake_"_s << u" case"_s << true;
        // Whether a star can open or close emphasis depends on the characters on both sides of it,
        // and the delta supplies the one on the right.
        QTest::newRow("letters right after a closing delimiter") << u"an *em*"_s << u"x"_s << false;
        QTest::newRow("bracket then a destination") << u"see [a]"_s << u"(b)"_s << false;
        QTest::newRow("intraword underscore would close") << u"snake_case_"_s << u"name"_s << false;
        QTest::newRow("autolink grows") << u"see www"_s << u".example.org"_s << false;
        QTest::newRow("email grows") << u"mail a@b"_s << u".org"_s << false;
        // A list that starts at 1 may interrupt a paragraph, so the digit shown as text so far
        // becomes a list marker.
        QTest::newRow("digit line becomes a list") << u"Para\n1"_s << u". item"_s << false;
        // The line of equals signs had made Title a heading. The x takes that back, and both lines
        // become one paragraph.
        QTest::newRow("setext underline line") << u"Title\n=="_s << u"x"_s << false;
        QTest::newRow("words in a heading") << u"## Step"_s << u" three"_s << true;
        // A run of hashes after a space at the end of a heading is dropped from its text, so this
        // one cannot simply be appended.
        QTest::newRow("a hash that may close a heading") << u"## Step"_s << u" #"_s << false;
        QTest::newRow("open emphasis stays open") << u"an *open one"_s << u" still"_s << true;
        QTest::newRow("open code span stays open") << u"a `code"_s << u" more"_s << true;
        // The delta is as plain as in the first row; the backslash earlier in the paragraph is
        // enough to rule out the shortcut.
        QTest::newRow("backslash in the paragraph") << u"a \\alpha b"_s << u" c"_s << false;
        QTest::newRow("inside a list item") << u"- item"_s << u" text"_s << true;
        QTest::newRow("inside a nested list item") << u"1. a\n   - b"_s << u" more"_s << true;
        QTest::newRow("list marker line without text yet") << u"- a\n- "_s << u"b"_s << false;
        QTest::newRow("a line break after a paragraph") << u"Some text"_s << u"\n"_s << true;
        QTest::newRow("a line break after a heading") << u"## Step"_s << u"\n"_s << true;
        QTest::newRow("a line break and the next line's indentation") << u"- item"_s << u"\n   "_s << true;
        // Line breaks are part of the content of a code block, whereas one at the end of a
        // paragraph or heading shows nothing.
        QTest::newRow("a line break after a code line") << u"```\ncode"_s << u"\n"_s << false;
        QTest::newRow("open fence") << u"```js\nlet a"_s << u" = [1, 2];"_s << true;
        // The third backtick completes the closing fence, so the two already shown as code have to
        // disappear.
        QTest::newRow("fence line being closed") << u"```js\nlet a\n``"_s << u"`"_s << false;
        // CommonMark replaces NUL with U+FFFD, so this character cannot be copied into the block
        // as it stands.
        QTest::newRow("NUL in fenced code") << u"```\nabc"_s << QString(QChar(0)) << false;
        // 0xD83D is the first half of a surrogate pair; the second half may arrive with the next
        // delta.
        QTest::newRow("half an emoji in fenced code") << u"```\nabc"_s << QString(QChar(0xD83D)) << false;
        QTest::newRow("fenced code turning into math") << u"```\n$"_s << u"$x$$"_s << false;
    }
    void plainDeltasSkipTheParser()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, delta);
        QFETCH(bool, withoutParsing);
        StreamingMarkdown stream;
        stream.append(prefix);
        const qint64 parsed = stream.parsedCharacters();
        stream.append(delta);
        // The content is compared for both verdicts, so a shortcut that yields a wrong block fails
        // here even when the counters agree.
        QVERIFY(sameContent(stream.blocks(), renderMarkdown(prefix + delta)));
        // The counter covers both appends, so a value of 1 also requires that the first append,
        // into an empty stream, was not counted as plain.
        QCOMPARE(stream.plainAppends() == 1, withoutParsing);
        QCOMPARE(stream.parsedCharacters() == parsed, withoutParsing);
    }

    void lineDeltasParseNoBlocks_data()
    {
        // After the first delta, none of these parses a block: the syntax in the last line is
        // read from the last point where everything before was closed, and new list items and
        // paragraphs after a blank line are read on their own.
        QTest::addColumn<QStringList>("deltas");
        // The cuts fall inside delimiters' contents and words: "**lat" is an unclosed opener until
        // "ency**" arrives, so text already shown must turn bold without a block parse.
        QTest::newRow("strong, emphasis and code") << QStringList { u"This keeps "_s, u"**lat"_s, u"ency** low under *bu"_s,
            u"rsty* load, while the `batch_si"_s, u"ze` setting"_s };
        QTest::newRow("a link being written") << QStringList { u"See "_s, u"[the g"_s, u"uide](http"_s, u"s://exampl"_s,
            u"e.org/guide) for"_s, u" details."_s };
        QTest::newRow("math") << QStringList { u"The relation "_s, u"$x^2 + y"_s, u"^2 = r^2$ holds"_s };
        QTest::newRow("punctuation right after a construct") << QStringList { u"It is "_s, u"**bold**"_s, u", then "_s, u"`x`."_s };
        QTest::newRow("list items") << QStringList { u"- a"_s, u"\n- b"_s, u"\n- c **d**"_s, u" e"_s };
        QTest::newRow("nested list items") << QStringList { u"1. a\n   - b"_s, u"\n   - c"_s, u"\n2. d"_s };
        // The line break and the marker come in separate deltas, so after the second one it is
        // still open whether the item continues or a new one begins.
        QTest::newRow("an item line over two deltas") << QStringList { u"- a"_s, u"\n"_s, u"- b"_s };
        QTest::newRow("a paragraph after a blank line") << QStringList { u"One paragraph."_s, u"\n\nAnother *one*"_s };
        QTest::newRow("a heading and the paragraph after it") << QStringList { u"## Step"_s, u" **3**"_s, u"\n\nThe step"_s };
        QTest::newRow("a heading after a blank line") << QStringList { u"Text."_s, u"\n\n### Next"_s, u" *step*"_s };
    }
    void lineDeltasParseNoBlocks()
    {
        QFETCH(QStringList, deltas);
        StreamingMarkdown stream;
        stream.append(deltas.first());
        // Read after the first delta because the start of a stream may need a block parse; the
        // count must then stand still for the rest.
        const qint64 blockParses = stream.blockParses();
        for (const QString& delta : deltas.sliced(1)) {
            stream.append(delta);
            // The text so far is the failure message, which shows the delta at which the content
            // went wrong.
            QVERIFY2(sameContent(stream.blocks(), renderMarkdown(stream.text())), qPrintable(stream.text()));
        }
        QCOMPARE(stream.blockParses(), blockParses);
    }

    void blockParsesStartLate_data()
    {
        // Where the last delta needs the parser, it reads only from the last block that can
        // still change: after a blank line that closed everything before, or from a list's
        // last item.
        QTest::addColumn<QStringList>("deltas");
        QTest::addColumn<QString>("parsed");
        // The expected text leaves out the two line breaks before the quote: the read covers the 8
        // characters of "> quoted" and nothing of the finished paragraph.
        QTest::newRow("a quote after a finished paragraph")
            << QStringList { u"First paragraph."_s, u"\n\n> quoted"_s } << u"> quoted"_s;
        // The first two items are not read again. The read starts at the marker of the third and
        // covers 8 + 1 + 9 = 18 characters, line break included.
        QTest::newRow("a list's last item gets a quote")
            << QStringList { u"1. one\n2. two\n3. three"_s, u"\n   > note"_s } << u"3. three\n   > note"_s;
        // Content of this item starts at column 2 and indented code needs 4 more, hence the six
        // spaces.
        QTest::newRow("a bullet list's last item gets code")
            << QStringList { u"- one\n- two"_s, u"\n\n      code"_s } << u"- two\n\n      code"_s;
        // A quote may interrupt a paragraph, so Text is read again together with it, while the
        // list that Text had closed is left out.
        QTest::newRow("a paragraph after a closed list gets a quote")
            << QStringList { u"- a\n- b"_s, u"\n\nText"_s, u"\n> q"_s } << u"Text\n> q"_s;
    }
    void blockParsesStartLate()
    {
        QFETCH(QStringList, deltas);
        QFETCH(QString, parsed);
        StreamingMarkdown stream;
        for (const QString& delta : deltas.first(deltas.size() - 1))
            stream.append(delta);
        const qint64 parsedBefore = stream.parsedCharacters();
        const qint64 blockParses = stream.blockParses();
        stream.append(deltas.last());
        QVERIFY(sameContent(stream.blocks(), renderMarkdown(deltas.join(QString()))));
        // Exactly one block parse: zero would mean that the row no longer exercises the parser,
        // and two that the text was read twice.
        QCOMPARE(stream.blockParses(), blockParses + 1);
        // The counter gives an amount, not a position, so the expected text is checked by its
        // length; the content check above covers the result.
        QCOMPARE(stream.parsedCharacters() - parsedBefore, parsed.size());
    }

    void replacedTextStartsOver()
    {
        StreamingMarkdown stream;
        stream.setText(u"# One\n\ntext"_s);
        // The new text does not continue the old one, so no block of the first may survive.
        stream.setText(u"Two $x^2$"_s);
        QVERIFY(sameContent(stream.blocks(), renderMarkdown(u"Two $x^2$"_s)));
        stream.setText(u"   \n  "_s);
        // White space alone gives an empty list, not an empty paragraph.
        QVERIFY(stream.blocks().isEmpty());
    }
};

// A core application is enough, since blocks are built and compared here without drawing anything.
QTEST_GUILESS_MAIN(TstStreamingMarkdown)
#include "tst_streaming_markdown.moc"
