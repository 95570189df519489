#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class QJSEngine;
class QQmlEngine;
class QTranslator;

namespace orvane {

class LocaleController;
class SignedInSync;
class ThemeController;

/// Theme mode and interface language for the root view. A change re-renders the whole app:
/// the theme through the tokens' bindings, the language by swapping the catalogues and
/// retranslating the engine.
class AppearanceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// "system", "light" or "dark".
    Q_PROPERTY(QString themeMode READ themeMode WRITE setThemeMode NOTIFY themeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
    /// "system", "en" or "zh".
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    /// The Chinese catalogue is in effect.
    Q_PROPERTY(bool chinese READ chinese NOTIFY languageChanged)
public:
    AppearanceModel(ThemeController& theme, LocaleController& locale, QQmlEngine* engine, QObject* parent = nullptr);
    ~AppearanceModel() override;
    static AppearanceModel* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    [[nodiscard]] QString themeMode() const;
    void setThemeMode(const QString& mode);
    [[nodiscard]] bool dark() const;
    [[nodiscard]] QString language() const;
    void setLanguage(const QString& language);
    [[nodiscard]] bool chinese() const;

Q_SIGNALS:
    void themeChanged();
    void languageChanged();

private:
    void applyLanguage();
    void installCatalogues();

    ThemeController& m_theme;
    LocaleController& m_locale;
    QQmlEngine* m_engine;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    bool m_installedChinese = false;
};

/// The workspace gate's decision: "booting" until the active workspace id has been read,
/// "onboarding" when none is stored, else "workspace".
class WorkspaceGateModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString surface READ surface NOTIFY surfaceChanged)
public:
    explicit WorkspaceGateModel(QObject* parent = nullptr);
    [[nodiscard]] QString surface() const;

Q_SIGNALS:
    void surfaceChanged();

private:
    void readActiveId();
    bool m_read = false;
    bool m_hasActive = false;
};

/// Transient notices of the engine for the whole window (a reminder that fired, …).
class AppNoticesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit AppNoticesModel(QObject* parent = nullptr);
    static AppNoticesModel* create(QQmlEngine* engine, QJSEngine* scriptEngine);

Q_SIGNALS:
    /// Show `message` under `title` at the top of the window.
    void noticeRequested(const QString& title, const QString& message);
};

/// The chat screens (the Orvane.Chat modules) are a library of their own beside App, loaded
/// the first time the chat page is opened or a web view is about to start the web engine, so
/// that the app's start pays for none of their registrations.
class ChatScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    /// The one instance of the process, whichever QML engine asks.
    static ChatScreens& instance();
    static ChatScreens* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    /// Loads the library once; true when its modules are registered (at once after the first
    /// time). The chat page's QML can be loaded only after this.
    Q_INVOKABLE bool load();
    /// The library is loaded (a chat page was opened before in this run).
    Q_INVOKABLE bool isLoaded() const { return m_loaded; }
    /// Asks for the newest page of conversation `sessionId` now, while its page is being built
    /// (the page's own request then takes this answer). Nothing when there is no chat engine.
    /// True when a request started (the answer is announced by `conversationPrefetched`).
    Q_INVOKABLE bool prefetchConversation(const QString& sessionId);
    /// What the chat screens need before the first web view of the process starts the web
    /// engine (the visual runtime's scheme); loads the library first.
    static void prepareWebViews();

Q_SIGNALS:
    /// The library was loaded just now: its Chinese catalogues are under :/i18n from here on.
    void loaded();
    /// The newest page asked for by `prefetchConversation` arrived (or failed).
    void conversationPrefetched(const QString& sessionId);

private:
    // Not default-constructible from outside: QML then takes the one instance from create().
    ChatScreens() = default;
    using Function = bool (*)();
    Function resolve(const char* symbol);
    bool m_loaded = false;
    bool m_prefetchConnected = false;
    Function m_prepareWebViews = nullptr;
};

/// The signed-in gate's background work, alive while the gate is shown.
class SignedInGateSync : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SignedInGateSync(QObject* parent = nullptr);
    ~SignedInGateSync() override;

private:
    std::unique_ptr<SignedInSync> m_sync;
};

} // namespace orvane
