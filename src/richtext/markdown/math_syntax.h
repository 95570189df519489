#pragma once

#include <QString>

namespace orvane::markdown {

/// What one of the four math syntaxes found at a position of a block's inline text.
struct MathMatch {
    enum class Kind {
        None,
        Inline,
        Block
    };
    Kind kind = Kind::None;
    int end = 0; ///< byte offset just past the closing delimiter
    QString body; ///< the LaTeX source, delimiters restored to their backslash form
};

/// Tries the math syntaxes at `pos` of a block's protected UTF-8 inline text, in their order:
/// "\[…\]" display, "\(…\)" inline, "$$…$$" display, "$…$" inline. The inline forms need one of
/// \ _ { } ^ in the body, so prices and parenthesised words stay text; "$…$" never spans a line
/// break or another dollar sign.
[[nodiscard]] MathMatch matchMathAt(const unsigned char* data, int length, int pos);

/// Forgets the closing-delimiter searches remembered for the blocks of the previous parse. A
/// failed search is remembered per block so that a million unclosed openers stay linear.
void resetMathSearchMemo();

} // namespace orvane::markdown
