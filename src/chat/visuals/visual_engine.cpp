#include "visual_engine.h"

#include "engine/visual_engine_api.h"
#include "richtext/visuals/visual_request_policy.h"
#include "visual_runtime_assets.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

using namespace visuals;

bool serveRuntime(const QUrl& url, QByteArray* mimeType, QByteArray* body)
{
    if (!visualRequestAllowed(url, visualRuntimePageUrl()))
        return false;
    if (url.path() == "/echarts.min.js"_L1) {
        *mimeType = "text/javascript";
        *body = VisualRuntimeAssets::echarts();
    } else {
        *mimeType = "text/html";
        *body = VisualRuntimeAssets::wrappedHtml(VisualRuntimeAssets::newNonce());
    }
    return true;
}

void logRefused(const QUrl& request)
{
    qDebug().noquote() << "[visual-inline] refused request to" << request.toString(QUrl::RemoveUserInfo);
}

const VisualEngineCallbacks callbacks { serveRuntime, visualRequestAllowed, logRefused };

/// The engine library sits beside the library (or program) this code is linked into; a build
/// tree also knows where it built it.
QLibrary& engineLibrary()
{
    static QLibrary library;
    if (library.isLoaded())
        return library;
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&serveRuntime), &info) && info.dli_fname) {
        library.setFileName(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + u'/'
            + QStringLiteral(ORVANE_VISUAL_ENGINE_NAME));
        if (library.load())
            return library;
    }
    library.setFileName(QStringLiteral(ORVANE_VISUAL_ENGINE_FILE));
    if (!library.load())
        qWarning().noquote() << "[visual-inline] cannot load the web engine part:" << library.errorString();
    return library;
}

} // namespace

VisualEngine* VisualEngine::create(QQmlEngine*, QJSEngine*) { return new VisualEngine; }

bool VisualEngine::prepare()
{
    // Every visual page is of one site (the runtime's) or the allowed origin: one renderer
    // process per site instead of one per view. Measured with bench_visual_memory: each chart
    // after the first costs about 17 MB instead of 30. The engine reads its flags once, when it
    // starts, which is after this.
    static const bool flagged = [] {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.split(' ').contains("--process-per-site"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.isEmpty() ? flags : flags + ' ') + "--process-per-site");
        return true;
    }();
    Q_UNUSED(flagged);
    auto registerScheme = reinterpret_cast<OrvaneVisualEngineRegisterScheme>(engineLibrary().resolve("orvaneVisualEngineRegisterScheme"));
    if (!registerScheme)
        return false;
    registerScheme();
    return true;
}

QObject* VisualEngine::profile()
{
    // One for the whole process, whichever QML engine asks.
    static QPointer<QObject> shared;
    if (!shared) {
        auto make = reinterpret_cast<OrvaneVisualEngineProfile>(engineLibrary().resolve("orvaneVisualEngineProfile"));
        if (!make)
            return nullptr;
        shared = make(&callbacks, QCoreApplication::instance());
    }
    return shared.data();
}

QString VisualEngine::hostScript() const { return VisualRuntimeAssets::hostScript(); }

} // namespace orvane
