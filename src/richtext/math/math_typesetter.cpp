/*
 * Hands formulas to a worker on its own thread and caches the results on the typesetter's side. A
 * request is answered from the cache or queued to the worker, whose finished signal comes back to
 * the typesetter's thread to be stored and announced. The blocking call uses the same worker and
 * cache but emits nothing.
 */
#include "math_typesetter.h"

#include "mathjax_engine.h"

namespace orvane::markdown {

MathTypesetterWorker::~MathTypesetterWorker()
{
    // Runs by deleteLater as the thread finishes, so the engine is destroyed on the thread that
    // created it.
    delete m_engine;
}

MathSvg MathTypesetterWorker::typesetNow(const QString& tex, MathStyle style)
{
    // Created here because the constructor still runs on the typesetter's thread.
    if (!m_engine)
        m_engine = new MathJaxEngine(m_budget);
    ++m_conversions;
    return m_engine->typeset(tex, style);
}

void MathTypesetterWorker::typeset(const QString& tex, int style)
{
    Q_EMIT finished(tex, style, typesetNow(tex, static_cast<MathStyle>(style)));
}

MathTypesetter::MathTypesetter(QObject* parent, std::chrono::milliseconds budget)
    : QObject(parent)
    , m_worker(new MathTypesetterWorker(budget))
{
    qRegisterMetaType<MathSvg>();
    // Bounded by the size of the SVG text kept (about 8 MB of characters).
    m_cache.setMaxCost(8 * 1024 * 1024);
    m_thread.setObjectName(QStringLiteral("math-typesetter"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &MathTypesetterWorker::finished, this, [this](const QString& tex, int style, const MathSvg& result) {
        // The key goes first, so a listener that requests the formula again is not turned away as
        // pending.
        m_pending.remove({ tex, style });
        store(tex, style, result);
        Q_EMIT typeset(tex, static_cast<MathStyle>(style), result);
    });
    m_thread.start();
}

MathTypesetter::~MathTypesetter()
{
    m_thread.quit();
    // The thread must have ended before the QThread member is destroyed.
    m_thread.wait();
}

std::optional<MathSvg> MathTypesetter::cached(const QString& tex, MathStyle style) const
{
    if (const MathSvg* hit = m_cache.object({ tex, int(style) }))
        return *hit;
    return std::nullopt;
}

void MathTypesetter::request(const QString& tex, MathStyle style)
{
    if (std::optional<MathSvg> hit = cached(tex, style)) {
        Q_EMIT typeset(tex, style, *hit);
        return;
    }
    const Key key { tex, int(style) };
    if (m_pending.contains(key))
        return;
    m_pending.insert(key);
    QMetaObject::invokeMethod(m_worker, "typeset", Qt::QueuedConnection, Q_ARG(QString, tex), Q_ARG(int, int(style)));
}

MathSvg MathTypesetter::typesetBlocking(const QString& tex, MathStyle style)
{
    if (std::optional<MathSvg> hit = cached(tex, style))
        return *hit;
    MathSvg result;
    // The lambda may capture locals by reference because the caller waits until it has run. Called
    // on the worker's own thread, this would deadlock.
    QMetaObject::invokeMethod(
        m_worker, [&] { result = m_worker->typesetNow(tex, style); }, Qt::BlockingQueuedConnection);
    store(tex, int(style), result);
    return result;
}

int MathTypesetter::conversions() const
{
    return m_worker->conversions();
}

void MathTypesetter::store(const QString& tex, int style, const MathSvg& result)
{
    // Failures are stored too, at the cost of their source length, so bad TeX is not typeset again
    // while its entry lasts.
    m_cache.insert({ tex, style }, new MathSvg(result), std::max<qsizetype>(1, result.svg.size() + tex.size()));
}

} // namespace orvane::markdown
