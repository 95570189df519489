/*
 * Keeps the appearance in an observable and stores it under its name. The mode given at
 * construction holds until onInit() or set() replaces it.
 */
#include "shell/application/theme_controller.h"

#include "platform/preference_store.h"

namespace orvane {

ThemeController::ThemeController(PreferenceStore& preferences, AppThemeMode initial, QObject* parent)
    : QObject(parent)
    , mode(initial)
    , m_preferences(preferences)
{
}

QString ThemeController::name(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::System:
        return QStringLiteral("system");
    case AppThemeMode::Light:
        return QStringLiteral("light");
    case AppThemeMode::Dark:
        return QStringLiteral("dark");
    }
    return QStringLiteral("dark");
}

AppThemeMode ThemeController::parse(const QString& text)
{
    // Matching through name() keeps reading and writing in step; "blue" matches no candidate and
    // gives Dark.
    for (AppThemeMode candidate : { AppThemeMode::System, AppThemeMode::Light, AppThemeMode::Dark }) {
        if (name(candidate) == text)
            return candidate;
    }
    return AppThemeMode::Dark;
}

void ThemeController::onInit()
{
    const QVariant stored = m_preferences.value(key);
    // With nothing stored the mode becomes Dark, even if construction started it as Light.
    mode.set(stored.isValid() ? parse(stored.toString()) : AppThemeMode::Dark);
}

void ThemeController::set(AppThemeMode value)
{
    mode.set(value);
    m_preferences.setValue(key, name(value));
}

} // namespace orvane
