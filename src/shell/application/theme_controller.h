#pragma once

#include "core/observable/observable.h"

#include <QObject>
#include <QString>

namespace orvane {

class PreferenceStore;

enum class AppThemeMode {
    System,
    Light,
    Dark
};

/// The appearance: light, dark or the system's; stored under "orvane.theme", dark by default.
class ThemeController : public QObject {
    Q_OBJECT
public:
    static inline const QString key = QStringLiteral("orvane.theme");

    explicit ThemeController(PreferenceStore& preferences, AppThemeMode initial = AppThemeMode::Dark,
        QObject* parent = nullptr);

    /// Loads the stored mode.
    void onInit();
    /// Sets the mode at once, then stores it; a store failure reaches the caller.
    void set(AppThemeMode mode);

    ObservableValue<AppThemeMode> mode;

    [[nodiscard]] static QString name(AppThemeMode mode);
    /// The mode whose name is `text`; dark for anything else.
    [[nodiscard]] static AppThemeMode parse(const QString& text);

private:
    PreferenceStore& m_preferences;
};

} // namespace orvane
