#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvane {

class LiveTransport;
class PhotoSaver;
class ShareSheet;
class WechatConnectFlow;

/// The WeChat screen's state: one per screen, so every visit starts disconnected. It talks to
/// the live connection of the app registry; saving and sharing the QR code go through the
/// registered photo saver and share sheet.
class WechatConnectModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WechatConnect)
    /// "disconnected", "scanning" or "ready".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    /// The text of the QR code; empty until the server sent one.
    Q_PROPERTY(QString qrContent READ qrContent NOTIFY changed)
    Q_PROPERTY(bool connecting READ connecting NOTIFY changed)
    /// The message of the disconnected card; empty when none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
public:
    explicit WechatConnectModel(QObject* parent = nullptr);
    /// For tests: a flow over `transport`, saving and sharing through the given facilities.
    WechatConnectModel(LiveTransport& transport, PhotoSaver* saver, ShareSheet* share, QObject* parent = nullptr);
    ~WechatConnectModel() override;

    [[nodiscard]] QString phase() const;
    [[nodiscard]] QString qrContent() const;
    [[nodiscard]] bool connecting() const;
    [[nodiscard]] QString errorText() const;

    Q_INVOKABLE void connectWechat();
    /// The user confirmed: the channel goes off.
    Q_INVOKABLE void disconnectWechat();
    /// Saves the QR code into the pictures folder under a time-stamped name; the notice says how it went.
    Q_INVOKABLE void saveToAlbum();
    /// Writes the QR code to "wechat_connect_qr.png" in the temporary folder and offers it.
    Q_INVOKABLE void shareQr();

    /// The file Share writes.
    [[nodiscard]] static QString sharedFilePath();

Q_SIGNALS:
    void changed();
    void noticeRequested(const QString& message);

private:
    void attach();

    std::unique_ptr<WechatConnectFlow> m_flow;
    PhotoSaver* m_saver = nullptr;
    ShareSheet* m_share = nullptr;
};

} // namespace orvane
