#pragma once

#include <QLocale>
#include <QString>

namespace orvane {

/// The language code with deprecated subtags replaced by their current ones
/// ("iw" → "he", "in" → "id", …), as the IANA language subtag registry lists them.
[[nodiscard]] QString canonicalLanguageCode(const QString& languageCode);

/// The canonical language code of a locale's language.
[[nodiscard]] QString canonicalLanguageCode(const QLocale& locale);

/// Number of deprecated → current pairs known.
[[nodiscard]] int deprecatedLanguageCodeCount();

} // namespace orvane
