#pragma once

#include <QLocale>
#include <QString>

#include <functional>
#include <memory>

class QTranslator;

namespace orvane {

class AppLocalizations;
/// The texts of the current language, or null before there is one (callers use English then).
using LocalizationsProvider = std::function<const AppLocalizations*()>;

/// The text catalogue of one interface language. English is the source language of every
/// text; the Chinese catalogue is a Qt Linguist translation of it. A text missing from the
/// Chinese catalogue falls back to English.
class AppLocalizations {
public:
    enum class Language {
        English,
        Chinese
    };

    [[nodiscard]] static const AppLocalizations& english();
    [[nodiscard]] static const AppLocalizations& chinese();

    /// True when the locale's canonical language code is "en" or "zh" (region and script ignored).
    [[nodiscard]] static bool isSupported(const QLocale& locale);
    /// The catalogue of a supported locale; throws std::invalid_argument for any other.
    [[nodiscard]] static const AppLocalizations& load(const QLocale& locale);
    /// The catalogue for the texts of a caller that may have none yet: English when null.
    [[nodiscard]] static const AppLocalizations& orEnglish(const AppLocalizations* texts)
    {
        return texts ? *texts : english();
    }

    [[nodiscard]] Language language() const { return m_language; }
    [[nodiscard]] bool isChinese() const { return m_language == Language::Chinese; }
    /// "en" or "zh".
    [[nodiscard]] QString languageCode() const;

    /// The text of `source` (an English text marked with QT_TRANSLATE_NOOP) in this language.
    [[nodiscard]] QString text(const char* context, const char* source) const;

    // Named entries used by the chat engine and the message bubbles.
    [[nodiscard]] QString chatScheduledTaskFiredOk(const QString& description) const;
    [[nodiscard]] QString chatScheduledTaskFiredError(
        const QString& description, const QString& status) const;
    [[nodiscard]] QString chatToolCallLabel(const QString& toolName) const;
    [[nodiscard]] QString chatSystemError(const QString& message) const;
    [[nodiscard]] QString chatSystemPermissionResolvedElsewhere() const;
    [[nodiscard]] QString chatSystemConnectionLostMessage() const;
    [[nodiscard]] QString chatSystemConnectionLost() const;
    [[nodiscard]] QString messageBubbleSystem() const;

    ~AppLocalizations();
    AppLocalizations(const AppLocalizations&) = delete;
    AppLocalizations& operator=(const AppLocalizations&) = delete;

private:
    explicit AppLocalizations(Language language);

    Language m_language;
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace orvane
