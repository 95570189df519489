#pragma once

#include "math_svg.h"

#include <QCache>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QThread>

#include <atomic>
#include <chrono>
#include <optional>

namespace orvane::markdown {

class MathJaxEngine;

/// Runs on the typesetting thread; owns the JavaScript engine, created there on first use.
class MathTypesetterWorker : public QObject {
    Q_OBJECT
public:
    explicit MathTypesetterWorker(std::chrono::milliseconds budget)
        : m_budget(budget)
    {
    }
    ~MathTypesetterWorker() override;
    MathSvg typesetNow(const QString& tex, MathStyle style);
    [[nodiscard]] int conversions() const { return m_conversions.load(); }

public Q_SLOTS:
    void typeset(const QString& tex, int style);

Q_SIGNALS:
    void finished(const QString& tex, int style, const orvane::markdown::MathSvg& result);

private:
    std::chrono::milliseconds m_budget;
    MathJaxEngine* m_engine = nullptr;
    std::atomic<int> m_conversions { 0 };
};

/// Typesets TeX to SVG off the UI thread. Results are cached by source and style, so a formula
/// seen before costs a hash lookup and no script work; TeX that cannot be set gives an error
/// result (the view then shows the source in the error colour).
class MathTypesetter : public QObject {
    Q_OBJECT
public:
    /// `budget`: the longest one formula may take before it fails as too long.
    explicit MathTypesetter(QObject* parent = nullptr, std::chrono::milliseconds budget = std::chrono::milliseconds(4000));
    ~MathTypesetter() override;

    /// The cached result, if this formula was typeset before.
    [[nodiscard]] std::optional<MathSvg> cached(const QString& tex, MathStyle style) const;
    /// Queues a formula; `typeset` follows (at once, from the cache, when known).
    void request(const QString& tex, MathStyle style);
    /// Typesets and waits. For the command line, tests and measurements; never on the UI thread.
    MathSvg typesetBlocking(const QString& tex, MathStyle style);
    /// How many formulas the script engine has converted so far.
    [[nodiscard]] int conversions() const;

Q_SIGNALS:
    void typeset(const QString& tex, orvane::markdown::MathStyle style, const orvane::markdown::MathSvg& result);

private:
    using Key = std::pair<QString, int>;
    void store(const QString& tex, int style, const MathSvg& result);

    QThread m_thread;
    MathTypesetterWorker* m_worker = nullptr;
    QCache<Key, MathSvg> m_cache;
    QSet<Key> m_pending;
};

} // namespace orvane::markdown
