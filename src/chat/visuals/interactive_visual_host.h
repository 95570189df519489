#pragma once

#include "richtext/visuals/visual_bridge.h"
#include "richtext/visuals/visual_package.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orvane {

class InteractiveVisualHost;

/// The object a visual page reaches through window.orvaneHost: one per view, and nothing on it
/// but the one call. The page could delete it through the channel; the host then hears nothing.
class VisualBridge : public QObject {
    Q_OBJECT
public:
    explicit VisualBridge(InteractiveVisualHost* host);
    /// `name` must be "orvane_visual"; `message` is handed to the host as it came.
    Q_INVOKABLE void callHandler(const QJsonValue& name, const QJsonValue& message);

private:
    QPointer<InteractiveVisualHost> m_host;
};

/// The state of one inline interactive visual: its package, whether the page said ready, its
/// height, the error that replaced it, and the bridge timer. The QML item around it
/// (InteractiveVisualInline) owns the web view and shows the error card.
class InteractiveVisualHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The package JSON of a "visualpackage" fence or a tool result, or the URL of an
    /// "html-url" fence (see `language`).
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY packageChanged)
    /// "html-url" for a legacy URL; anything else is package JSON.
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY packageChanged)
    /// "local", "chart" or "remote"; "" when the package was refused.
    Q_PROPERTY(QString kind READ kind NOTIFY packageChanged)
    Q_PROPERTY(QString visualId READ visualId NOTIFY packageChanged)
    /// The package's title on one line, at most 200 characters; "" when refused or untitled.
    Q_PROPERTY(QString title READ title NOTIFY packageChanged)
    /// What the view loads: the runtime page, or a remote package's own address.
    Q_PROPERTY(QUrl pageUrl READ pageUrl NOTIFY packageChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    /// Logical pixels: the package's estimate until the page reports its height.
    Q_PROPERTY(qreal height READ height NOTIFY heightChanged)
    /// A VisualErrorReason name ("schemaInvalid", …, "bridgeTimeout"), "" while there is none.
    Q_PROPERTY(QString errorReason READ errorReason NOTIFY errorChanged)
    Q_PROPERTY(QString errorDetails READ errorDetails NOTIFY errorChanged)
    /// Milliseconds the page has to say ready once the view exists (5000).
    Q_PROPERTY(int bridgeTimeout READ bridgeTimeout WRITE setBridgeTimeout NOTIFY bridgeTimeoutChanged)
    /// Whether the bridge timer runs.
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
    /// A chart seen earlier in this run has its last frame kept: shown until the view is ready.
    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY snapshotChanged)
    Q_PROPERTY(QString snapshotSource READ snapshotSource NOTIFY snapshotChanged)
    /// Registered on the view's web channel as "orvaneBridge".
    Q_PROPERTY(QObject* bridge READ bridge CONSTANT)

public:
    explicit InteractiveVisualHost(QObject* parent = nullptr);
    ~InteractiveVisualHost() override;

    [[nodiscard]] QString source() const { return m_source; }
    void setSource(const QString& source);
    [[nodiscard]] QString language() const { return m_language; }
    void setLanguage(const QString& language);
    [[nodiscard]] QString kind() const;
    [[nodiscard]] QString visualId() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QUrl pageUrl() const;
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] qreal height() const { return m_height; }
    [[nodiscard]] QString errorReason() const { return m_errorReason; }
    [[nodiscard]] QString errorDetails() const { return m_errorDetails; }
    [[nodiscard]] int bridgeTimeout() const { return m_timer.interval(); }
    void setBridgeTimeout(int milliseconds);
    [[nodiscard]] bool waiting() const { return m_timer.isActive(); }
    [[nodiscard]] QObject* bridge() const { return m_bridge.data(); }
    [[nodiscard]] bool hasSnapshot() const;
    [[nodiscard]] QString snapshotSource() const;
    [[nodiscard]] const std::optional<visuals::VisualPackage>& package() const { return m_package; }

    /// The web view exists: the page has `bridgeTimeout` to say ready.
    Q_INVOKABLE void start();
    /// Shows `reason` for good (the view goes; later messages are ignored).
    Q_INVOKABLE void fail(const QString& reason, const QString& details);
    /// The page finished loading: the script that hands the theme and the package to the
    /// runtime (nothing for remote packages). A boot that throws reports "boot threw: …".
    Q_INVOKABLE [[nodiscard]] QString bootScript(const QVariantMap& theme) const;
    /// The theme alone, when it changes after the boot.
    Q_INVOKABLE [[nodiscard]] QString themeScript(const QVariantMap& theme) const;
    /// Before the view goes: tells the runtime to dispose (errors ignored).
    Q_INVOKABLE [[nodiscard]] QString disposeScript() const;
    /// Asks a chart page for its current frame (a PNG data URL); empty for other kinds.
    Q_INVOKABLE [[nodiscard]] QString snapshotScript() const;
    /// What snapshotScript() returned: kept as this visual's last frame.
    Q_INVOKABLE void keepSnapshot(const QVariant& dataUrl);
    /// The view goes: the timer stops, nothing the page still sends is heard, and the memory
    /// freed with the view goes back to the system soon after.
    Q_INVOKABLE void dispose();
    /// Whether the view may go to `url`: only the loads the host makes itself (`navigationType`
    /// is the engine's: typed and other are programmatic loads). Everything else is cancelled
    /// with a log line.
    Q_INVOKABLE bool allowNavigation(const QUrl& url, int navigationType, bool mainFrame) const;
    /// A handler call from the page (also what the bridge hands on).
    Q_INVOKABLE void receive(const QJsonValue& argument);
    /// Calls the height-change scope above `item`, if any (the chat list keeps its pin).
    Q_INVOKABLE void notifyHeightScope(QQuickItem* item) const;

Q_SIGNALS:
    void packageChanged();
    void readyChanged();
    void errorChanged();
    void waitingChanged();
    void snapshotChanged();
    void heightChanged();
    void bridgeTimeoutChanged();
    /// The page was wheeled by `deltaY` logical pixels and did not use it: the list scrolls.
    void scrollRequested(qreal deltaY);
    /// The page's height report changed the view's height.
    void heightChangedByPage();

private:
    void parse();
    void handle(const visuals::BridgeMessage& message);
    void timedOut();

    QString m_source;
    QString m_language;
    std::optional<visuals::VisualPackage> m_package;
    std::optional<visuals::VisualPackageRejection> m_rejection;
    bool m_ready = false;
    bool m_gone = false;
    qreal m_height = 0;
    QString m_errorReason;
    QString m_errorDetails;
    QTimer m_timer;
    QPointer<VisualBridge> m_bridge;
    int m_snapshotRevision = 0;
};

} // namespace orvane
