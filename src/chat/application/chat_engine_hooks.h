#pragma once

#include "l10n/app_localizations.h"

#include <QString>
#include <QUuid>

#include <functional>

namespace orvane {

/// Makes the ids of new messages; random version-4 UUIDs in the app, predictable in tests.
using UuidSource = std::function<QString()>;

/// A new random version-4 UUID without braces.
[[nodiscard]] inline QString randomUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

/// The texts the engine writes, in English when the provider is missing or has none.
[[nodiscard]] inline const AppLocalizations& textsOf(const LocalizationsProvider& provider)
{
    return AppLocalizations::orEnglish(provider ? provider() : nullptr);
}

} // namespace orvane
