/*
 * Puts a connect flow behind the properties and calls of a QML screen. Values are read straight
 * from the flow, so the model keeps no copy that could go stale, and the flow's changes and
 * notices are passed on as the model's own signals. Connecting and disconnecting go to the flow.
 * Saving and sharing take its current QR text, render it to a PNG and end in a notice.
 */
#include "wechat_connect_model.h"

#include "core/logging/orvane_logger.h"
#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "platform/platform_facilities.h"
#include "shell/application/locale_controller.h"
#include "transport/live_transport.h"
#include "wechat/application/wechat_connect_flow.h"
#include "wechat_qr.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSaveFile>

namespace orvane {

namespace {

QString tr(const char* source) { return QCoreApplication::translate("WechatConnectScreen", source); }

LocalizationsProvider interfaceTexts()
{
    // Captures nothing and asks the registry on each call, so a text fetched later goes by the
    // locale controller of that moment. Without a registered LocaleController it returns null.
    return []() -> const AppLocalizations* {
        ServiceRegistry& registry = appRegistry();
        if (!registry.has<LocaleController>())
            return nullptr;
        return interfaceIsChinese(&registry.find<LocaleController>()) ? &AppLocalizations::chinese()
                                                                      : &AppLocalizations::english();
    };
}

template <typename T>
T* registered()
{
    // Gives null for a service that isn't registered, which lets the model be built without a
    // photo saver or share sheet.
    ServiceRegistry& registry = appRegistry();
    return registry.has<T>() ? &registry.find<T>() : nullptr;
}

} // namespace

WechatConnectModel::WechatConnectModel(QObject* parent)
    : QObject(parent)
    , m_flow(std::make_unique<WechatConnectFlow>(appRegistry().find<LiveTransport>(), interfaceTexts()))
    , m_saver(registered<PhotoSaver>())
    , m_share(registered<ShareSheet>())
{
    attach();
}

WechatConnectModel::WechatConnectModel(LiveTransport& transport, PhotoSaver* saver, ShareSheet* share, QObject* parent)
    : QObject(parent)
    , m_flow(std::make_unique<WechatConnectFlow>(transport))
    , m_saver(saver)
    , m_share(share)
{
    attach();
}

// Defined here because destroying the unique_ptr needs the full WechatConnectFlow type, which the
// header only declares.
WechatConnectModel::~WechatConnectModel() = default;

void WechatConnectModel::attach()
{
    // These sources feed one signal, so a change in one makes QML read all the properties again.
    // The flow's botId is left out because no property shows it. Both constructors call attach
    // from their body, when m_flow exists.
    for (ObservableBase* source : std::initializer_list<ObservableBase*> {
             &m_flow->phase, &m_flow->qrContent, &m_flow->connecting, &m_flow->errorText })
        connect(source, &ObservableBase::changed, this, &WechatConnectModel::changed);
    connect(m_flow.get(), &WechatConnectFlow::noticeRequested, this, &WechatConnectModel::noticeRequested);
}

QString WechatConnectModel::phase() const
{
    switch (m_flow->phase.get()) {
    case WechatConnectFlow::Phase::Scanning:
        return QStringLiteral("scanning");
    case WechatConnectFlow::Phase::Ready:
        return QStringLiteral("ready");
    case WechatConnectFlow::Phase::Disconnected:
        break;
    }
    return QStringLiteral("disconnected");
}

QString WechatConnectModel::qrContent() const { return m_flow->qrContent.get().value_or(QString()); }
bool WechatConnectModel::connecting() const { return m_flow->connecting.get(); }
QString WechatConnectModel::errorText() const { return m_flow->errorText.get().value_or(QString()); }

void WechatConnectModel::connectWechat() { m_flow->requestConnect(); }
void WechatConnectModel::disconnectWechat() { m_flow->disconnectChannel(); }

QString WechatConnectModel::sharedFilePath() { return QDir(QDir::tempPath()).filePath(QStringLiteral("wechat_connect_qr.png")); }

void WechatConnectModel::saveToAlbum()
{
    const QString content = qrContent();
    // Without a code there is nothing to save, and no notice is sent.
    if (content.isEmpty())
        return;
    // Stays empty when there is no saver, when rendering throws or when savePng returns an empty
    // string; each of these ends in the failure notice.
    QString saved;
    try {
        const QByteArray png = renderWechatQrPng(content);
        const QString name = QStringLiteral("orvane_wechat_qr_%1.png")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
        if (m_saver)
            saved = m_saver->savePng(png, name);
    } catch (const std::exception& e) {
        OrvaneLogger::root().warn(QStringLiteral("wechat.qr_save_failed"), { { QStringLiteral("reason"), QString::fromUtf8(e.what()) } });
    }
    if (saved.isEmpty()) {
        Q_EMIT noticeRequested(tr(QT_TRANSLATE_NOOP("WechatConnectScreen", "Couldn't save the QR code. Try Share instead.")));
        return;
    }
    Q_EMIT noticeRequested(tr(QT_TRANSLATE_NOOP("WechatConnectScreen", "QR code saved to your album.")));
}

void WechatConnectModel::shareQr()
{
    const QString content = qrContent();
    if (content.isEmpty())
        return;
    bool shared = false;
    try {
        const QByteArray png = renderWechatQrPng(content);
        QSaveFile file(sharedFilePath());
        // The commit must come before the share call: until then QSaveFile keeps the bytes in a
        // temporary file, and the shared path holds an older picture or none. A short write stops
        // the chain and the file is dropped uncommitted. Without a share sheet the file is still
        // written, but shared stays false.
        if (file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit() && m_share)
            shared = m_share->shareImageFile(sharedFilePath(), tr(QT_TRANSLATE_NOOP("WechatConnectScreen", "Share QR code")));
    } catch (const std::exception& e) {
        OrvaneLogger::root().warn(QStringLiteral("wechat.qr_share_failed"), { { QStringLiteral("reason"), QString::fromUtf8(e.what()) } });
    }
    Q_EMIT noticeRequested(shared ? tr(QT_TRANSLATE_NOOP("WechatConnectScreen", "QR code copied to the clipboard."))
                                  : tr(QT_TRANSLATE_NOOP("WechatConnectScreen", "Couldn't share the QR code.")));
}

} // namespace orvane
