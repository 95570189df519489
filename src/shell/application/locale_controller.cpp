/*
 * Holds the interface language choice in an observable, moves it to and from the preference store
 * as a short name, and derives the chat's language code from it. The choice is System until load()
 * or set() runs. The free functions also accept a null controller, which counts as no choice.
 */
#include "shell/application/locale_controller.h"

#include "l10n/language_code.h"
#include "platform/preference_store.h"

namespace orvane {

LocaleController::LocaleController(PreferenceStore& preferences, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
{
}

QString LocaleController::name(AppLocale value)
{
    switch (value) {
    case AppLocale::English:
        return QStringLiteral("en");
    case AppLocale::Chinese:
        return QStringLiteral("zh");
    case AppLocale::System:
        break;
    }
    return QStringLiteral("system");
}

AppLocale LocaleController::parse(const QString& text)
{
    // System is left out because it is the fallback: "system", "fr" and an empty text all end
    // there.
    for (AppLocale candidate : { AppLocale::English, AppLocale::Chinese }) {
        if (name(candidate) == text)
            return candidate;
    }
    return AppLocale::System;
}

void LocaleController::load()
{
    try {
        locale.set(parse(m_preferences.value(key).toString()));
    } catch (const std::exception&) {
        // A preference store that cannot be read leaves the system language in effect.
    }
}

void LocaleController::set(AppLocale value)
{
    locale.set(value);
    try {
        m_preferences.setValue(key, name(value));
    } catch (const std::exception&) {
        // The choice holds for this run even when it cannot be stored.
    }
}

std::optional<QLocale> LocaleController::effectiveLocale() const
{
    switch (locale.get()) {
    case AppLocale::English:
        return QLocale(QLocale::English);
    case AppLocale::Chinese:
        return QLocale(QLocale::Chinese);
    case AppLocale::System:
        break;
    }
    // No value rather than the system's locale, so that callers can tell a choice from following
    // the system.
    return std::nullopt;
}

std::optional<QString> chatLanguageCode(const LocaleController* controller, const QLocale& systemLocale)
{
    // An explicit choice wins and skips the restriction to "zh" and "en" below.
    if (const auto chosen = controller ? controller->effectiveLocale() : std::nullopt)
        return canonicalLanguageCode(*chosen);
    const QString code = canonicalLanguageCode(systemLocale);
    // A system set to French matches neither code and gets "en".
    if (code == u"zh" || code == u"en")
        return code;
    return QStringLiteral("en");
}

bool interfaceIsChinese(const LocaleController* controller, const QLocale& systemLocale)
{
    return chatLanguageCode(controller, systemLocale) == std::optional<QString>(QStringLiteral("zh"));
}

} // namespace orvane
