#pragma once

#include "core/observable/observable.h"

#include <QLocale>
#include <QObject>
#include <QString>

#include <optional>

namespace orvane {

class PreferenceStore;

enum class AppLocale {
    System,
    English,
    Chinese
};

/// The interface language: English, Chinese or the system's; stored under "orvane.locale".
class LocaleController : public QObject {
    Q_OBJECT
public:
    static inline const QString key = QStringLiteral("orvane.locale");

    explicit LocaleController(PreferenceStore& preferences, QObject* parent = nullptr);

    /// Reads the stored choice; a store failure leaves it at `system`.
    void load();
    /// Sets the choice at once, then stores it; a store failure is ignored.
    void set(AppLocale value);

    ObservableValue<AppLocale> locale { AppLocale::System };

    /// The chosen language, or nothing to follow the operating system.
    [[nodiscard]] std::optional<QLocale> effectiveLocale() const;

    /// "system", "en" or "zh": the stored form and the one the screens use.
    [[nodiscard]] static QString name(AppLocale value);
    /// The choice whose name is `text`; the system's for anything else.
    [[nodiscard]] static AppLocale parse(const QString& text);

private:
    PreferenceStore& m_preferences;
};

/// The language the chat sends with user input: the chosen one (none chosen without a
/// controller), else the system's when it is English or Chinese, else "en".
[[nodiscard]] std::optional<QString> chatLanguageCode(
    const LocaleController* controller, const QLocale& systemLocale = QLocale::system());

/// The interface speaks Chinese: the language of `chatLanguageCode` is "zh".
[[nodiscard]] bool interfaceIsChinese(
    const LocaleController* controller, const QLocale& systemLocale = QLocale::system());

} // namespace orvane
