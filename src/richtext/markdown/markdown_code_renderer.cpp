/*
 * Turns a `pre` node into one block: a visual package or its rejection, display math, or plain
 * code. The first test that matches decides: the visual languages come before math, so their text
 * is not searched for formulas, and plain code takes what is left.
 */
#include "markdown_renderer.h"

#include "richtext/visuals/visual_package_codec.h"

using namespace Qt::StringLiterals;

namespace orvane::markdown {

namespace {

struct CodeAndLanguage {
    QString code;
    QString language;
};

// Reads the first `code` element or text child and ignores the rest. The language comes from the
// first class token with the prefix, which is nine characters long: "language-cpp" gives "cpp".
CodeAndLanguage codeAndLanguage(const MarkdownNode& pre)
{
    CodeAndLanguage result;
    for (const MarkdownNode& child : pre.children) {
        if (child.isElement(u"code"_s)) {
            if (!child.children.isEmpty())
                result.code = child.children.first().textContent();
            for (const QString& token : child.attribute(u"class"_s).split(u' ', Qt::SkipEmptyParts)) {
                if (token.startsWith("language-"_L1)) {
                    result.language = token.mid(9);
                    break;
                }
            }
            break;
        }
        if (child.isText()) {
            result.code = child.text;
            break;
        }
    }
    return result;
}

/// The formula inside "$$…$$" or "\[…\]" when the whole trimmed code is one.
std::optional<QString> delimitedMath(const QString& t)
{
    // Two delimiters of two characters and at least one between: "$$x$$" passes and mid(2, 1)
    // gives "x", while "$$$", whose delimiters would overlap, is refused.
    if (t.size() < 5)
        return std::nullopt;
    if ((t.startsWith("$$"_L1) && t.endsWith("$$"_L1)) || (t.startsWith("\\["_L1) && t.endsWith("\\]"_L1)))
        return t.mid(2, t.size() - 4).trimmed();
    return std::nullopt;
}

bool isMathLanguage(const QString& lang)
{
    return lang == "latex"_L1 || lang == "tex"_L1 || lang == "math"_L1 || lang == "equation"_L1
        || lang == "katex"_L1;
}

// Sets `rejection` or `visual` to match the kind; dumpBlock relies on that pairing.
BlockPtr visualBlock(const visuals::VisualPackageParseResult& result, const QString& code, const QString& language)
{
    auto block = std::make_shared<MarkdownBlock>();
    // The fence's own text stays with it, for a view that shows the package as code.
    block->code = code;
    block->language = language;
    if (result.isFailure()) {
        block->kind = MarkdownBlock::Kind::VisualError;
        block->rejection = result.rejection();
    } else {
        block->kind = MarkdownBlock::Kind::Visual;
        block->visual = result.package();
    }
    return block;
}

} // namespace

BlockPtr MarkdownCodeRenderer::codeBlock(const MarkdownNode& pre)
{
    auto [code, language] = codeAndLanguage(pre);
    // Drops the newline that ends the last code line, and just that one, so blank lines at the end
    // stay: "a\n\n" becomes "a\n".
    if (code.endsWith(u'\n'))
        code.chop(1);
    const QString lang = language.toLower().trimmed();
    if (lang == "visualpackage"_L1)
        return visualBlock(visuals::VisualPackageCodec::parse(code), code, language);
    if (lang == "html-url"_L1)
        return visualBlock(visuals::VisualPackageCodec::parseLegacyHtmlUrl(code), code, language);

    const QString t = code.trimmed();
    if (!t.isEmpty()) {
        // Delimiters win over the language, so a fence in another language that holds just "$$x$$"
        // becomes math too; a math language takes the whole trimmed text. Blank code never gets
        // here and stays a code block.
        std::optional<QString> math = delimitedMath(t);
        if (!math && isMathLanguage(lang))
            math = t;
        if (math) {
            auto block = std::make_shared<MarkdownBlock>();
            block->kind = MarkdownBlock::Kind::DisplayMath;
            block->mathSource = *math;
            return block;
        }
    }
    auto block = std::make_shared<MarkdownBlock>();
    block->kind = MarkdownBlock::Kind::Code;
    block->language = language;
    block->code = code;
    return block;
}

} // namespace orvane::markdown
