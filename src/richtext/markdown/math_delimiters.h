#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::markdown {

/// The Markdown parser resolves backslash escapes before any syntax of ours could see "\[" or
/// "\(". So before parsing, every unescaped "\[", "\]", "\(" and "\)" is replaced by a private
/// character that the parser treats as plain text and that our math syntax recognises; the tree
/// walk puts the original back (as written inside code, as the escaped character in text).
namespace delimiter {
inline constexpr char16_t openBracket = 0xE000; ///< "\["
inline constexpr char16_t closeBracket = 0xE001; ///< "\]"
inline constexpr char16_t openParen = 0xE002; ///< "\("
inline constexpr char16_t closeParen = 0xE003; ///< "\)"
/// The UTF-8 lead byte shared by the four private characters (U+E000..U+E003 = EE 80 80..83).
inline constexpr unsigned char leadByte = 0xEE;
}

/// Replaces the unescaped backslash delimiters by their private characters. Private characters
/// already in the text become U+FFFD, so nothing a user wrote can turn into a delimiter; so do
/// lone surrogates.
[[nodiscard]] QString protectMathDelimiters(const QString& text);

enum class DelimiterContext {
    Literal, ///< code, raw HTML, math bodies: the backslash form as written
    Text, ///< ordinary text: what escape processing leaves, the bare bracket
};
/// Puts the delimiters back into text taken from the parsed tree.
[[nodiscard]] QString restoreMathDelimiters(QString text, DelimiterContext context);

/// Whether a UTF-8 position holds one of the private delimiter characters; returns its index
/// (0 "\[", 1 "\]", 2 "\(", 3 "\)") or -1.
[[nodiscard]] inline int delimiterAt(const unsigned char* data, int length, int pos)
{
    if (pos + 2 >= length || data[pos] != delimiter::leadByte || data[pos + 1] != 0x80)
        return -1;
    const int index = data[pos + 2] - 0x80;
    return index >= 0 && index <= 3 ? index : -1;
}

} // namespace orvane::markdown
