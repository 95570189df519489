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
void writeOut(const QString& text);
void writeErr(const QString& text);

} // namespace orvane::cli
