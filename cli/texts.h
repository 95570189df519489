#pragma once

#include <QString>

#include <exception>

namespace orvane {
class AppLocalizations;
}

namespace orvane::cli {

/// The texts in the system's language when the client speaks it, else in English.
[[nodiscard]] const AppLocalizations& systemTexts();
/// One of the command-line client's own texts, translated.
[[nodiscard]] QString tr(const char* source);
/// What the user reads when the server cannot be reached.
[[nodiscard]] QString unreachableText();
/// Tells the user why a request failed and yields the exit status for it.
int report(const std::exception_ptr& failure);

} // namespace orvane::cli
