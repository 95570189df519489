#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::visuals {

/// The visual runtime's page, script and charting library, read once from the application's
/// resources and then kept.
class VisualRuntimeAssets {
public:
    /// The page with the runtime script inlined (every "</script" in it written "<\/script")
    /// and both script elements carrying `nonce`, the only scripts its content policy lets run.
    /// The charting library stays a file of its own, served beside the page: inlined, it would
    /// be a second copy in every page.
    [[nodiscard]] static QByteArray wrappedHtml(const QByteArray& nonce);
    [[nodiscard]] static const QByteArray& echarts();
    /// A fresh random nonce (base64url, 128 bits).
    [[nodiscard]] static QByteArray newNonce();
    /// Runs in every visual page before any of its own scripts: defines
    /// window.orvaneHost.callHandler(name, message), which reaches the host over the web
    /// channel (calls made before the channel is up wait and then go in order).
    [[nodiscard]] static const QString& hostScript();
};

} // namespace orvane::visuals
