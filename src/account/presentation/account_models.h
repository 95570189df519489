#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;

namespace orvane {

class AuthController;
class AccountApi;
class LocaleController;
class PasswordChangeController;
class ProfileController;
class ThemeController;
class UsageController;
struct UsageBucket;

/// The account hub's actions: theme and language (applied to the whole window at once and
/// stored), signing out and deleting the account.
class AccountHubModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AccountHub)
    QML_SINGLETON
    /// "system", "light" or "dark".
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY themeModeChanged)
    /// "system", "en" or "zh".
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    /// The account deletion is on its way.
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
public:
    AccountHubModel(ThemeController& theme, LocaleController& locale, AuthController& auth,
        std::function<AccountApi&()> api, QObject* parent = nullptr);
    static AccountHubModel* create(QQmlEngine* qml, QJSEngine* js);

    [[nodiscard]] QString themeMode() const;
    [[nodiscard]] QString language() const;
    [[nodiscard]] bool deleting() const { return m_deleting; }

    Q_INVOKABLE void setThemeMode(const QString& mode);
    Q_INVOKABLE void setLanguage(const QString& language);
    Q_INVOKABLE void signOut();
    /// Deletes the account on the server, then signs out; a failure is reported by
    /// `deleteFailed` and the user stays signed in.
    Q_INVOKABLE void deleteAccount();

Q_SIGNALS:
    void themeModeChanged();
    void languageChanged();
    void deletingChanged();
    void deleteFailed(const QString& message);

private:
    friend struct AccountHubTasks;
    void setDeleting(bool deleting);

    ThemeController& m_theme;
    LocaleController& m_locale;
    AuthController& m_auth;
    std::function<AccountApi&()> m_api;
    bool m_deleting = false;
};

/// The profile page's view of ProfileController.
class ProfileModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Profile)
    QML_SINGLETON
    /// A profile has been loaded.
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    /// The role as received.
    Q_PROPERTY(QString role READ role NOTIFY changed)
    /// Empty when the profile has no tenant slug.
    Q_PROPERTY(QString tenantSlug READ tenantSlug NOTIFY changed)
    /// Empty when the profile has no display name.
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    /// The failure text of the last load or save; empty when none.
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    explicit ProfileModel(ProfileController& controller, QObject* parent = nullptr);
    static ProfileModel* create(QQmlEngine* qml, QJSEngine* js);

    [[nodiscard]] bool hasProfile() const;
    [[nodiscard]] QString email() const;
    [[nodiscard]] QString role() const;
    [[nodiscard]] QString tenantSlug() const;
    [[nodiscard]] QString displayName() const;
    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool saving() const;
    [[nodiscard]] QString error() const;

    /// Loads the profile; `loaded` follows.
    Q_INVOKABLE void load();
    /// Saves `name` without its surrounding white space; `saved(ok)` follows.
    Q_INVOKABLE void save(const QString& name);

Q_SIGNALS:
    void changed();
    void loaded();
    void saved(bool ok);

private:
    ProfileController& m_controller;
};

/// The password page's view of PasswordChangeController, with the page's own check that the
/// new password was typed the same twice.
class PasswordChangeModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PasswordChange)
    QML_SINGLETON
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    /// The mismatch error when set, else the controller's failure text; empty when none.
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    explicit PasswordChangeModel(PasswordChangeController& controller, QObject* parent = nullptr);
    static PasswordChangeModel* create(QQmlEngine* qml, QJSEngine* js);

    [[nodiscard]] bool busy() const;
    [[nodiscard]] QString error() const;

    /// Clears what an earlier visit of the page left (the page calls it when it opens).
    Q_INVOKABLE void reset();
    /// Sends the change unless `newPassword` and `confirmation` differ (compared exactly);
    /// `finished(ok)` follows a sent change. False when nothing was sent.
    Q_INVOKABLE bool submit(const QString& currentPassword, const QString& newPassword, const QString& confirmation);

Q_SIGNALS:
    void changed();
    void finished(bool ok);

private:
    PasswordChangeController& m_controller;
    QString m_mismatch;
};

/// The usage page's view of UsageController: each bucket as the texts and numbers of a card.
class UsageModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(UsageSummary)
    QML_SINGLETON
    Q_PROPERTY(bool hasUsage READ hasUsage NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    /// Today's card: usedText, limitText, hasBar, fraction, nearLimit, resetText.
    Q_PROPERTY(QVariantMap day READ day NOTIFY changed)
    /// This month's card, the same members as `day`.
    Q_PROPERTY(QVariantMap month READ month NOTIFY changed)
public:
    explicit UsageModel(UsageController& controller, QObject* parent = nullptr);
    static UsageModel* create(QQmlEngine* qml, QJSEngine* js);

    [[nodiscard]] bool hasUsage() const;
    [[nodiscard]] bool loading() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] QVariantMap day() const;
    [[nodiscard]] QVariantMap month() const;

    Q_INVOKABLE void load();

    /// The card of one bucket at the time `now` (texts in the installed language).
    [[nodiscard]] static QVariantMap card(const UsageBucket& bucket, const QDateTime& now);

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UsageController& m_controller;
};

} // namespace orvane
