import QtQuick
import QtTest
import Orvane.ThemeKit
import Orvane.Chat.Markdown

Item {
    id: root
    width: 760
    height: 900

    readonly property string mixed: "# Results of the run\n\n"
        + "The area of a circle is $\\pi r^2$, see the [docs](https://example.com/area) for more; "
        + "a broken formula $\\frac{1}$ shows its source.\n\n"
        + "1. first step with `inline code`\n2. second step\n   - nested bullet\n\n"
        + "| Name | Value | Note |\n|:--|--:|:-:|\n| alpha | 1.5 | *fine* |\n| beta | 22 |\n\n"
        + "```python\ndef area(r):\n    return 3.14159 * r ** 2\n```\n\n"
        + "$$\n\\int_0^1 x^2\\,dx = \\frac{1}{3}\n$$\n\n"
        + "> A quoted remark with **bold** text.\n\n---\n\nThat is all."

    Component {
        id: viewComponent
        MarkdownView {
            width: 600
        }
    }

    Flickable {
        id: stage
        anchors.fill: parent
        contentHeight: holder.height
        Column {
            id: holder
            width: 640
            padding: 20
        }
    }

    TestCase {
        name: "MarkdownView"
        when: windowShown

        function makeView(markdown) {
            const view = createTemporaryObject(viewComponent, holder, { markdown: markdown })
            verify(view)
            return view
        }

        function delegates(view) {
            // Repeater delegates live in the column: walk the children.
            const column = view.children[0]
            const found = []
            for (let i = 0; i < column.children.length; ++i) {
                const child = column.children[i]
                if (child.objectName.startsWith("markdownBlock_"))
                    found.push(child)
            }
            return found
        }

        function findByName(item, name) {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findByName(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function allComplete(view) {
            const rows = delegates(view)
            for (let i = 0; i < rows.length; ++i) {
                if (!rows[i].item)
                    return false
                const text = rows[i].kind === "prose" ? rows[i].item
                           : findByName(rows[i].item, "markdownTableText") || findByName(rows[i].item, "markdownMathText")
                if (text && !text.complete)
                    return false
            }
            return true
        }

        function waitComplete(view, timeout) {
            tryVerify(function () { return allComplete(view) }, timeout || 20000)
            waitForRendering(view)
        }

        function test_mixedAnswerBlocks() {
            const view = makeView(root.mixed)
            tryCompare(view, "blockCount", 5)
            const rows = delegates(view)
            compare(rows.map(function (row) { return row.kind }), ["prose", "table", "code", "math", "prose"])
            waitComplete(view)
            // Every block has a height, and the view is as tall as its blocks and gaps.
            let total = 0
            for (let i = 0; i < rows.length; ++i) {
                verify(rows[i].height > 10, "block " + i + " has height " + rows[i].height)
                total += rows[i].height
            }
            fuzzyCompare(view.implicitHeight, total + 6 * (rows.length - 1), 0.5)
            // The prose run holds the heading, paragraph and list, in reading order.
            const prose = rows[0].item
            compare(prose.Accessible.role, Accessible.StaticText)
            const text = prose.getText(0, prose.length)
            verify(text.indexOf("Results of the run") === 0)
            verify(text.indexOf("first step") > text.indexOf("circle"))
            verify(text.indexOf("nested bullet") > text.indexOf("second step"))
            // The code block with its label and button.
            compare(findByName(rows[2].item, "markdownCodeLanguage").text, "python")
            compare(findByName(rows[2].item, "markdownCodeText").text, "def area(r):\n    return 3.14159 * r ** 2")
            const copy = findByName(rows[2].item, "markdownCodeCopy")
            compare(copy.Accessible.role, Accessible.Button)
            compare(copy.Accessible.name, "Copy")
        }

        function test_formulasAreTypesetOnTheLine() {
            const view = makeView(root.mixed)
            tryCompare(view, "blockCount", 5)
            waitComplete(view)
            const prose = delegates(view)[0].item
            // The inline formula became an image; the broken one stays as red source text.
            tryVerify(function () { return Fixture.imageCount(prose.textDocument) === 1 }, 20000)
            const broken = prose.getText(0, prose.length).indexOf("$\\frac{1}$")
            verify(broken > 0)
            const mathText = findByName(delegates(view)[3].item, "markdownMathText")
            compare(Fixture.imageCount(mathText.textDocument), 1)
            verify(mathText.width > 60 && mathText.height > 20)
            // The formula's line is about as tall as a line of text, not a display block.
            const line = prose.positionToRectangle(prose.getText(0, prose.length).indexOf("area"))
            verify(line.height < 40, "line height " + line.height)
        }

        function test_linkShowsItsAddressThenOpens() {
            const view = makeView(root.mixed)
            tryCompare(view, "blockCount", 5)
            waitComplete(view)
            const prose = delegates(view)[0].item
            const at = prose.getText(0, prose.length).indexOf("docs")
            verify(at > 0)
            const rect = prose.positionToRectangle(at + 1)
            mouseMove(prose, rect.x + 2, rect.y + rect.height / 2)
            tryCompare(prose, "hoveredLink", "https://example.com/area")
            const tip = prose.linkTip
            compare(tip.text, "https://example.com/area")
            tryVerify(function () { return tip.visible })
            compare(Fixture.openedUrls().length, 0)
            mouseClick(prose, rect.x + 2, rect.y + rect.height / 2)
            compare(Fixture.openedUrls(), ["https://example.com/area"])
            mouseMove(prose, rect.x + 2, rect.y - 200)
        }

        function test_copyButtonSaysCopied() {
            const view = makeView(root.mixed)
            tryCompare(view, "blockCount", 5)
            const copy = findByName(delegates(view)[2].item, "markdownCodeCopy")
            Fixture.clearClipboard()
            mouseClick(copy)
            compare(copy.text, "Copied")
            compare(copy.Accessible.name, "Copied")
            compare(Fixture.clipboardText(), "def area(r):\n    return 3.14159 * r ** 2")
            wait(1200)
            mouseClick(copy)
            wait(1200)
            // A second press started the two seconds again.
            compare(copy.text, "Copied")
            tryCompare(copy, "text", "Copy", 2000)
        }

        function test_copyMessageAndSelection() {
            const view = makeView(root.mixed)
            tryCompare(view, "blockCount", 5)
            waitComplete(view)
            view.copyMessage()
            compare(Fixture.clipboardText(), root.mixed)
            verify(Fixture.clipboardHtml().indexOf("<table") >= 0)
            verify(Fixture.clipboardHtml().indexOf("$\\pi r^2$") >= 0)
            // A drag across the heading, paragraph and list copies them in reading order.
            const prose = delegates(view)[0].item
            tryVerify(function () { return Fixture.imageCount(prose.textDocument) === 1 }, 20000)
            mouseDrag(prose, 2, 4, prose.width - 10, prose.height - 8)
            verify(prose.selectedText.length > 0)
            prose.select(0, prose.length)
            prose.forceActiveFocus()
            keySequence(StandardKey.Copy)
            const copied = Fixture.clipboardText()
            verify(copied.indexOf("Results of the run") === 0, copied)
            verify(copied.indexOf("$\\pi r^2$") > 0, copied)
            verify(copied.indexOf("1. first step") > copied.indexOf("circle"), copied)
            verify(copied.indexOf("\uFFFC") < 0)
        }

        function test_streamingKeepsFinishedBlocks() {
            const view = makeView("Intro paragraph.\n\n```js\nlet a = 1\n```\n\nGrowing")
            tryCompare(view, "blockCount", 3)
            const before = delegates(view)
            const first = before[0].item
            const code = before[1].item
            view.streaming = true
            const rest = " text that keeps on coming, word by word."
            for (let i = 0; i < rest.length; i += 3)
                view.markdown += rest.substr(i, 3)
            compare(view.blockCount, 3)
            const after = delegates(view)
            verify(after[0].item === first)
            verify(after[1].item === code)
            waitComplete(view)
            verify(after[2].item.getText(0, after[2].item.length).indexOf("word by word.") > 0)
        }

        function test_wideContentScrolls() {
            let header = "|", rule = "|", cells = "|"
            for (let i = 0; i < 40; ++i) {
                header += " column " + i + " |"
                rule += "---|"
                cells += " value " + i + " |"
            }
            const view = makeView(header + "\n" + rule + "\n" + cells + "\n\n```\n" + "x".repeat(400) + "\n```")
            tryCompare(view, "blockCount", 2)
            waitComplete(view)
            const table = findByName(delegates(view)[0].item, "markdownTableText")
            verify(table.width > view.width * 2, "table width " + table.width)
            verify(delegates(view)[0].width === view.width)
            const code = findByName(delegates(view)[1].item, "markdownCodeText")
            verify(code.width > view.width)
            verify(delegates(view)[1].width === view.width)
        }

        function test_badInputStaysResponsive_data() {
            let nested = ""
            for (let i = 0; i < 200; ++i)
                nested += " ".repeat(i * 2) + "- level\n"
            let wide = "|" + "c|".repeat(500) + "\n|" + "-|".repeat(500) + "\n|" + "1|".repeat(500) + "\n"
            return [
                { tag: "10,000 list items", markdown: "- item\n".repeat(10000) },
                { tag: "lists 200 deep", markdown: nested },
                { tag: "500 columns", markdown: wide },
                { tag: "20,000-character formula", markdown: "$$" + "x+".repeat(10000) + "$$" },
                // The 1 MB sizes run in the block model's test; the view fills 100 KB here.
                { tag: "100 KB answer of prose", markdown: ("A paragraph of *words* with `code` and a [link](https://example.com). ".repeat(14)
                                                          + "\n\n").repeat(100) },
                { tag: "100 KB of alternating blocks", markdown: "Some *words* and `code`.\n\n```\nx\n```\n\n".repeat(2700) },
            ]
        }
        function test_badInputStaysResponsive(data) {
            const view = makeView(data.markdown)
            // Rows and paragraphs arrive over many frames; it all arrives.
            tryVerify(function () { return view.blockCount > 0 }, 2000)
            tryVerify(function () { return allComplete(view) && !view.loading }, 120000)
            verify(view.implicitHeight > 0)
        }

        /// How many pixels of the item are near white and near black.
        function inkOf(item) {
            const image = grabImage(item)
            let light = 0
            let dark = 0
            for (let y = 0; y < image.height; ++y) {
                for (let x = 0; x < image.width; ++x) {
                    const pixel = image.pixel(x, y)
                    if (pixel.r > 0.8 && pixel.g > 0.8 && pixel.b > 0.8)
                        ++light
                    else if (pixel.r < 0.25 && pixel.g < 0.25 && pixel.b < 0.25)
                        ++dark
                }
            }
            return { light: light, dark: dark }
        }

        // The code's last line keeps as much room to the box's bottom edge as the header has to
        // its top edge, with and without a scroll bar below it.
        function test_codeBlockInnerPadding_data() {
            return [
                { tag: "short", markdown: "```cpp\nint main()\n{\n}\n```" },
                { tag: "wide", markdown: "```\n" + "x".repeat(400) + "\nlast\n```" },
            ]
        }
        function test_codeBlockInnerPadding(data) {
            const view = makeView(data.markdown)
            waitComplete(view)
            const block = delegates(view)[0].item
            const text = findByName(block, "markdownCodeText")
            const copy = findByName(block, "markdownCodeCopy")
            verify(text && copy)
            const headerTop = copy.mapToItem(block, 0, 0).y - (copy.parent.height - copy.height) / 2
            const codeBottom = text.mapToItem(block, 0, text.height).y
            const scroller = findByName(block, "markdownCodeScroller")
            const below = block.height - (scroller.scrollable ? scroller.mapToItem(block, 0, scroller.height).y : codeBottom)
            verify(headerTop >= 6, "room above the header: " + headerTop)
            verify(below >= headerTop - 0.5, "room below the code " + below + ", above the header " + headerTop)
            verify(codeBottom <= block.height - 6, "the last line ends at " + codeBottom + " of " + block.height)
        }

        function test_themeSwitchRedrawsInTheNewColours() {
            // On a mid-grey backdrop the text's ink shows as near black or near white.
            OrvaneTheme.dark = false
            const backdrop = createTemporaryQmlObject("import QtQuick; Rectangle { width: 640; height: 200; color: '#808080' }", holder)
            const view = createTemporaryObject(viewComponent, backdrop,
                { markdown: "Plain **words** and a formula $x^2$.\n\n> quoted words" })
            waitComplete(view)
            let ink = inkOf(backdrop)
            verify(ink.dark > 50 && ink.light === 0, "dark ink in the light theme: " + JSON.stringify(ink))
            OrvaneTheme.dark = true
            tryVerify(() => { ink = inkOf(backdrop); return allComplete(view) && ink.light > 50 && ink.dark === 0 }, 10000,
                      "light ink in the dark theme")
            OrvaneTheme.dark = false
            tryVerify(() => { ink = inkOf(backdrop); return allComplete(view) && ink.dark > 50 && ink.light === 0 }, 10000,
                      "dark ink again in the light theme")
        }

        function test_pictures() {
            const folder = Fixture.shotFolder()
            if (folder.length === 0)
                skip("set ORVANE_MARKDOWN_SHOTS to a folder to save pictures")
            const answer = root.mixed + "\n\nMore prose after the end, with a longer paragraph that wraps over "
                + "several lines so that the line spacing and the inline formula $e^{i\\pi} + 1 = 0$ can be "
                + "judged against each other, and a subscript $x_{n+1} = x_n - \\frac{f(x_n)}{f'(x_n)}$.\n\n"
                + "## Second heading\n\n- bullet one\n- bullet two that is long enough to wrap onto a second line "
                + "of text in the answer column\n  1. inner numbered\n  2. inner numbered again\n\n"
                + "```\nno language here\n```\n\n### Third level\n\nFinal words."
            for (let dark = 0; dark < 2; ++dark) {
                OrvaneTheme.dark = dark === 1
                const backdrop = createTemporaryQmlObject("import QtQuick; import Orvane.ThemeKit; Rectangle { "
                    + "width: 680; height: 1500; color: OrvaneTheme.tokens.windowStart }", root)
                const view = createTemporaryObject(viewComponent, backdrop, { markdown: answer, x: 40, y: 20 })
                tryVerify(function () { return view.blockCount > 0 && allComplete(view) }, 20000)
                const prose = delegates(view)[0].item
                tryVerify(function () { return Fixture.imageCount(prose.textDocument) === 1 }, 20000)
                tryVerify(function () { return allComplete(view) }, 20000)
                wait(300)
                backdrop.height = view.implicitHeight + 40
                waitForRendering(backdrop)
                grabImage(backdrop).save(folder + "/markdown_" + (dark ? "dark" : "light") + ".png")
                backdrop.destroy()
            }
            OrvaneTheme.dark = false
        }
    }
}
