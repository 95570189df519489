#pragma once

#include <QString>

namespace orvane {
class AppLocalizations;
}

namespace orvane::cli {

/// The texts in the system's language when the client speaks it, else in English.
[[nodiscard]] const AppLocalizations& systemTexts();

} // namespace orvane::cli
