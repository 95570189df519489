/*
 * Serves interface texts from two shared catalogues, each built on first use and kept until the
 * program ends. A locale is reduced to its canonical language code, which picks the catalogue. The
 * named entries go through text(), which translates or falls back to the English source, and
 * placeholders are filled in afterwards.
 */
#include "l10n/app_localizations.h"

#include "l10n/language_code.h"

#include <QTranslator>

#include <stdexcept>

namespace orvane {

static const char* const kContext = "AppLocalizations";

AppLocalizations::AppLocalizations(Language language)
    : m_language(language)
{
    // English leaves m_translator null, and text() takes that as the sign to return the source
    // unchanged.
    if (language == Language::Chinese) {
        m_translator = std::make_unique<QTranslator>();
        if (!m_translator->load(QStringLiteral(":/i18n/orvane_zh.qm")))
            qFatal("AppLocalizations: the Chinese catalogue is missing from the build");
    }
}

// Defined here because the header only forward-declares QTranslator, and unique_ptr needs the full
// type to delete it.
AppLocalizations::~AppLocalizations() = default;

const AppLocalizations& AppLocalizations::english()
{
    static const AppLocalizations catalogue(Language::English);
    return catalogue;
}

const AppLocalizations& AppLocalizations::chinese()
{
    static const AppLocalizations catalogue(Language::Chinese);
    return catalogue;
}

bool AppLocalizations::isSupported(const QLocale& locale)
{
    const QString code = canonicalLanguageCode(locale);
    return code == u"en" || code == u"zh";
}

// The region plays no part: zh_TW gives "zh" and the Chinese catalogue. The "C" locale gives "c"
// and throws, so ask isSupported() first when the locale may be unsupported.
const AppLocalizations& AppLocalizations::load(const QLocale& locale)
{
    const QString code = canonicalLanguageCode(locale);
    if (code == u"en")
        return english();
    if (code == u"zh")
        return chinese();
    throw std::invalid_argument(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". This is "
                       "likely an issue with the localizations generation tool. Please file an "
                       "issue on GitHub with a reproducible sample app and the gen-l10n "
                       "configuration that was used.")
            .arg(locale.name())
            .toStdString());
}

QString AppLocalizations::languageCode() const
{
    return isChinese() ? QStringLiteral("zh") : QStringLiteral("en");
}

QString AppLocalizations::text(const char* context, const char* source) const
{
    if (m_translator) {
        // The result is empty when the catalogue has no entry for this context and source.
        const QString translated = m_translator->translate(context, source);
        if (!translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(source);
}

QString AppLocalizations::chatScheduledTaskFiredOk(const QString& description) const
{
    // The macro only marks the literal for extraction and yields it as it is; its context has to
    // equal kContext, or the lookup misses.
    return text(kContext, QT_TRANSLATE_NOOP("AppLocalizations", "Reminder fired: %1"))
        .arg(description);
}

QString AppLocalizations::chatScheduledTaskFiredError(
    const QString& description, const QString& status) const
{
    // One arg() call fills both places in a single pass, so a description such as "50%2" keeps its
    // "%2" instead of receiving the status there.
    return text(kContext, QT_TRANSLATE_NOOP("AppLocalizations", "Reminder failed: %1 (%2)"))
        .arg(description, status);
}

QString AppLocalizations::chatToolCallLabel(const QString& toolName) const
{
    return text(kContext, QT_TRANSLATE_NOOP("AppLocalizations", "Tool: %1")).arg(toolName);
}

QString AppLocalizations::chatSystemError(const QString& message) const
{
    return text(kContext, QT_TRANSLATE_NOOP("AppLocalizations", "Error: %1")).arg(message);
}

QString AppLocalizations::chatSystemPermissionResolvedElsewhere() const
{
    return text(kContext,
        QT_TRANSLATE_NOOP("AppLocalizations", "Permission resolved on another device"));
}

QString AppLocalizations::chatSystemConnectionLostMessage() const
{
    return text(kContext,
        QT_TRANSLATE_NOOP("AppLocalizations", "Error: connection lost while waiting for a reply."));
}

QString AppLocalizations::chatSystemConnectionLost() const
{
    return text(
        kContext, QT_TRANSLATE_NOOP("AppLocalizations", "Connection lost mid-response. Try again."));
}

QString AppLocalizations::messageBubbleSystem() const
{
    return text(kContext, QT_TRANSLATE_NOOP("AppLocalizations", "System"));
}

} // namespace orvane
