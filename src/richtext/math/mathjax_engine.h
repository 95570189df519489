#pragma once

#include "math_svg.h"

#include <QJSEngine>
#include <QJSValue>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace orvane::markdown {

/// MathJax (TeX → SVG) inside a JavaScript engine. Single-threaded: create and use it on one
/// thread only. The bundle is built from the npm packages at build time and embedded.
class MathJaxEngine {
public:
    /// A conversion running longer than `budget` is interrupted and fails; MathJax's own limits
    /// stop runaway macros, but a formula can still be large enough to stall the queue.
    explicit MathJaxEngine(std::chrono::milliseconds budget = std::chrono::milliseconds(4000));
    ~MathJaxEngine();

    /// Whether the bundle loaded; when it did not, every formula fails with the load error.
    [[nodiscard]] bool isReady() const { return m_loadError.isEmpty(); }
    [[nodiscard]] MathSvg typeset(const QString& tex, MathStyle style);

    /// Formulas longer than this are refused without running any script.
    static constexpr qsizetype maxSourceLength = 20000;
    /// Deeper brace nesting than any real formula; beyond it the script engine would spend its
    /// whole stack on recursion, so such input is refused before it gets there.
    static constexpr int maxBraceDepth = 256;

private:
    void watch();

    std::unique_ptr<QJSEngine> m_engine;
    std::chrono::milliseconds m_budget;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    bool m_stopping = false;
    std::thread m_watchdog;
    QJSValue m_tex2svg;
    QString m_loadError;
};

} // namespace orvane::markdown
