#pragma once

#include "l10n/app_localizations.h"

#include <QString>

#include <exception>

namespace orvane {

/// The text a screen shows for a failure of the account and administration requests, in the
/// language of `texts`, and the log line with `event`. Failures outside the REST family (a
/// programming error) are rethrown.
QString describeAccountFailure(std::exception_ptr failure, const QString& event, const AppLocalizations& texts);

/// The envelope code of a REST failure, or empty.
QString failureCode(std::exception_ptr failure);

} // namespace orvane
