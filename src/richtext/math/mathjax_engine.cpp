#include "mathjax_engine.h"

#include "core/logging/orvane_logger.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace orvane::markdown {

namespace {
const QString bundlePath = u":/orvane/math/mathjax_bundle.js"_s;

// The script compiler warns thousands of times about declaration order in the minified bundle;
// those lines say nothing about our code, so that one category is muted.
QLoggingCategory::CategoryFilter s_previousFilter = nullptr;
void muteScriptCompiler(QLoggingCategory* category)
{
    if (qstrcmp(category->categoryName(), "qt.qml.compiler") == 0) {
        category->setEnabled(QtWarningMsg, false);
        category->setEnabled(QtInfoMsg, false);
        category->setEnabled(QtDebugMsg, false);
    } else if (s_previousFilter) {
        s_previousFilter(category);
    }
}

int braceDepth(const QString& tex)
{
    int depth = 0;
    int deepest = 0;
    for (qsizetype i = 0; i < tex.size(); ++i) {
        const QChar c = tex.at(i);
        if (c == u'\\') {
            ++i; // an escaped brace does not nest
        } else if (c == u'{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == u'}' && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// The script engine's JIT (Qt 6.4) can crash when a running script is interrupted from another
// thread, which is how a formula's time budget ends (about 1 interruption in 10 crashed in our
// tests). The interpreter is no slower for the typesetter (median conversion 13.0 ms against
// 15.8 ms with the JIT), so programs that contain the typesetter run scripts interpreted. Set
// before main, while the process has one thread; a value given in the environment is kept.
// The threshold is read by every script engine of the process, the QML engine's too; bindings
// compiled ahead of time are not affected.
void interpretScripts()
{
    if (!qEnvironmentVariableIsSet("QV4_JIT_CALL_THRESHOLD"))
        qputenv("QV4_JIT_CALL_THRESHOLD", QByteArray::number(std::numeric_limits<int>::max()));
}
Q_CONSTRUCTOR_FUNCTION(interpretScripts)

QString errorMessage(const QJSValue& error)
{
    const QString message = error.property(u"message"_s).toString();
    return message.isEmpty() ? error.toString() : message;
}
} // namespace

MathJaxEngine::MathJaxEngine(std::chrono::milliseconds budget)
    : m_engine(std::make_unique<QJSEngine>())
    , m_budget(budget)
    , m_watchdog([this] { watch(); })
{
    static const bool muted = [] {
        s_previousFilter = QLoggingCategory::installFilter(muteScriptCompiler);
        return true;
    }();
    Q_UNUSED(muted);
    QElapsedTimer timer;
    timer.start();
    m_engine->installExtensions(QJSEngine::ConsoleExtension);
    QFile file(bundlePath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_loadError = u"math typesetter bundle missing"_s;
        OrvaneLogger::root().error(u"math.load_failed"_s, { { u"reason"_s, m_loadError } });
        return;
    }
    const QJSValue loaded = m_engine->evaluate(QString::fromUtf8(file.readAll()), bundlePath);
    if (loaded.isError() || m_engine->hasError()) {
        m_loadError = errorMessage(m_engine->hasError() ? m_engine->catchError() : loaded);
        OrvaneLogger::root().error(u"math.load_failed"_s, { { u"reason"_s, m_loadError } });
        return;
    }
    m_tex2svg = m_engine->globalObject().property(u"tex2svg"_s);
    if (!m_tex2svg.isCallable()) {
        m_loadError = u"math typesetter bundle defines no tex2svg"_s;
        OrvaneLogger::root().error(u"math.load_failed"_s, { { u"reason"_s, m_loadError } });
        return;
    }
    // The engine's first call into freshly loaded code can fail on its own; spend it here.
    (void)typeset(u"x"_s, MathStyle::Text);
    OrvaneLogger::root().info(u"math.loaded"_s, { { u"ms"_s, timer.elapsed() } });
}

MathJaxEngine::~MathJaxEngine()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_watchdog.join();
}

void MathJaxEngine::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_deadline) {
            m_wake.wait(lock);
        } else if (m_wake.wait_until(lock, *m_deadline) == std::cv_status::timeout && m_deadline
            && std::chrono::steady_clock::now() >= *m_deadline) {
            m_engine->setInterrupted(true);
            m_deadline.reset();
        }
    }
}

MathSvg MathJaxEngine::typeset(const QString& tex, MathStyle style)
{
    if (!isReady())
        return MathSvg::failure(m_loadError);
    if (tex.size() > maxSourceLength)
        return MathSvg::failure(u"formula too long"_s);
    if (braceDepth(tex) > maxBraceDepth)
        return MathSvg::failure(u"formula nested too deeply"_s);
    {
        std::lock_guard lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + m_budget;
    }
    m_wake.notify_all();
    const QJSValue result = m_tex2svg.call({ QJSValue(tex), QJSValue(style == MathStyle::Display) });
    {
        std::lock_guard lock(m_mutex);
        m_deadline.reset();
    }
    if (m_engine->isInterrupted()) {
        m_engine->setInterrupted(false);
        if (m_engine->hasError())
            (void)m_engine->catchError();
        return MathSvg::failure(u"formula took too long"_s);
    }
    if (m_engine->hasError())
        return MathSvg::failure(errorMessage(m_engine->catchError()));
    if (result.isError())
        return MathSvg::failure(errorMessage(result));
    if (!result.isString())
        return MathSvg::failure(u"typesetter returned no text"_s);
    return MathSvg::fromSvg(result.toString());
}

} // namespace orvane::markdown
