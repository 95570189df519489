#include "texts.h"

#include "l10n/app_localizations.h"

#include <QLocale>

namespace orvane::cli {

const AppLocalizations& systemTexts()
{
    return AppLocalizations::isSupported(QLocale::system()) ? AppLocalizations::load(QLocale::system())
                                                            : AppLocalizations::english();
}

} // namespace orvane::cli
