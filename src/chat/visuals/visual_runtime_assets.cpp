/*
 * Loads the runtime's files from Qt resources and builds what a visual page is served. Each file
 * is read on first use and kept in a function-local static, so a missing one logs its warning once
 * and stays empty for the whole run. The page is put together anew on each call because its nonce
 * differs, while the charting library and the host script are handed out by reference.
 */
#include "visual_runtime_assets.h"

#include <QDebug>
#include <QFile>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace orvane::visuals {

namespace {

QByteArray readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "[visual-inline] missing asset" << path;
        return {};
    }
    return file.readAll();
}

// An HTML parser ends a script element at the first "</script", even inside a JavaScript string;
// within a string literal "<\/script" means the same text.
QByteArray escapedScript(QByteArray text) { return text.replace("</script", "<\\/script"); }

} // namespace

QByteArray VisualRuntimeAssets::wrappedHtml(const QByteArray& nonce)
{
    static const QByteArray html = readResource(u":/assets/visual_runtime/visual_runtime.html"_s);
    static const QByteArray runtime = escapedScript(readResource(u":/assets/visual_runtime/visual_runtime.js"_s));
    QByteArray page = html;
    // The nonce goes in before the runtime is inlined, so the same marker inside the script text
    // would stay untouched.
    page.replace("{{NONCE}}", nonce);
    const QByteArray echartsTag = "<script src=\"echarts.min.js\"></script>";
    const qsizetype at = page.indexOf(echartsTag);
    if (at >= 0)
        page.replace(at, echartsTag.size(), "<script nonce=\"" + nonce + "\" src=\"echarts.min.js\"></script>");
    const QByteArray runtimeTag = "<script src=\"visual_runtime.js\"></script>";
    const qsizetype runtimeAt = page.indexOf(runtimeTag);
    if (runtimeAt >= 0)
        page.replace(runtimeAt, runtimeTag.size(), "<script nonce=\"" + nonce + "\">" + runtime + "</script>");
    return page;
}

const QByteArray& VisualRuntimeAssets::echarts()
{
    static const QByteArray text = readResource(u":/assets/visual_runtime/echarts.min.js"_s);
    return text;
}

QByteArray VisualRuntimeAssets::newNonce()
{
    // Four 32-bit words make 16 bytes, which come out as 22 characters without padding.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Calls made before the channel is up wait in a queue of at most 1000, and further ones are
// dropped; the channel callback sets the bridge first, then replays them.
const QString& VisualRuntimeAssets::hostScript()
{
    // qwebchannel.js ships inside QtWebChannel, which the web engine has loaded by the time a
    // visual page is made. It is wrapped so that the page gets window.orvaneHost and nothing
    // else of it.
    static const QString script = u"(function () {\n'use strict';\n"_s
        + QString::fromUtf8(readResource(u":/qtwebchannel/qwebchannel.js"_s))
        + uR"(
var queue = [];
var bridge = null;
function deliver(name, message) {
    bridge.callHandler(String(name), message === undefined ? null : message);
}
var host = Object.freeze({
    callHandler: function (name, message) {
        if (bridge)
            deliver(name, message);
        else if (queue.length < 1000)
            queue.push([name, message]);
    }
});
Object.defineProperty(window, 'orvaneHost', { value: host, writable: false, configurable: false });
if (typeof qt !== 'undefined' && qt.webChannelTransport) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.orvaneBridge;
        if (!bridge)
            return;
        var waiting = queue;
        queue = [];
        waiting.forEach(function (entry) { deliver(entry[0], entry[1]); });
    });
}
})();
)"_s;
    return script;
}

} // namespace orvane::visuals
