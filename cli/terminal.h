#pragma once

#include <QString>

#include <optional>

namespace orvane::cli {

/// Standard input is a terminal.
[[nodiscard]] bool stdinIsTerminal();
/// One line from standard input (without its line end), or nothing at its end.
[[nodiscard]] std::optional<QString> readLine();
/// Asks on the terminal; with `hidden` the typed text is not echoed (passwords).
[[nodiscard]] std::optional<QString> prompt(const QString& question, bool hidden);
/// The text with every control character that could drive the terminal (C0 but line feed and
/// tab, DEL, C1) written out visibly as a backslash, "u" and four hex digits (ESC: \u001b); with
/// `oneLine` line feeds and tabs too, so the text cannot start a line of its own. A carriage
/// return before a line feed is dropped. In JSON text the escapes mean the same characters.
[[nodiscard]] QString terminalSafe(const QString& text, bool oneLine = false);
/// Both write through terminalSafe: what the server or the agent says never reaches the
/// terminal as a command (title, clipboard, hyperlink, cursor movement, hidden text).
void writeOut(const QString& text);
void writeErr(const QString& text);

} // namespace orvane::cli
