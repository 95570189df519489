#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace orvane {

class UpdateController;
class UpdateFeedChecker;

/// The update state for QML: the in-app state of the UpdateController (for the banner) and
/// one "Check for Updates…" run of the UpdateFeedChecker (for the dialog).
class UpdatesViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(UpdatesModel)
    QML_SINGLETON
    /// The in-app update phase: "idle" (the only phase on the desktop).
    Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
    /// Whether the in-app state holds an update to offer.
    Q_PROPERTY(bool hasAvailableUpdate READ hasAvailableUpdate NOTIFY stateChanged)
    /// Whether the user dismissed the banner.
    Q_PROPERTY(bool dismissed READ dismissed NOTIFY stateChanged)
    /// Fraction 0–1 of an in-app download.
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY stateChanged)

    /// The check's state: "idle", "checking", "upToDate", "available" or "failed".
    Q_PROPERTY(QString checkState READ checkState NOTIFY checkChanged)
    /// The newest release in the feed (after "upToDate" or "available").
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY checkChanged)
    /// The newer release's download page when it may be opened; empty otherwise.
    Q_PROPERTY(QString downloadPageUrl READ downloadPageUrl NOTIFY checkChanged)
    /// Why the check failed, in the user's language (after "failed").
    Q_PROPERTY(QString checkErrorText READ checkErrorText NOTIFY checkChanged)
    /// This app's version.
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)
public:
    UpdatesViewModel(UpdateController& controller, UpdateFeedChecker& checker, QObject* parent = nullptr);
    static UpdatesViewModel* create(QQmlEngine* qml, QJSEngine* js);

    [[nodiscard]] QString phase() const;
    [[nodiscard]] bool hasAvailableUpdate() const;
    [[nodiscard]] bool dismissed() const;
    [[nodiscard]] double downloadProgress() const;

    [[nodiscard]] QString checkState() const { return m_checkState; }
    [[nodiscard]] QString latestVersion() const { return m_latestVersion; }
    [[nodiscard]] QString downloadPageUrl() const { return m_downloadPageUrl; }
    [[nodiscard]] QString checkErrorText() const { return m_checkErrorText; }
    [[nodiscard]] QString currentVersion() const;

    /// Starts reading the update feed; a check already running is not started twice.
    Q_INVOKABLE void checkForUpdates();
    /// Opens the offered download page in the browser; false when there is none.
    Q_INVOKABLE bool openDownloadPage();

Q_SIGNALS:
    void stateChanged();
    void checkChanged();

private:
    void setCheck(QString state, QString latest, QString page, QString error);

    UpdateController& m_controller;
    UpdateFeedChecker& m_checker;
    QString m_checkState = QStringLiteral("idle");
    QString m_latestVersion;
    QString m_downloadPageUrl;
    QString m_checkErrorText;
};

} // namespace orvane
