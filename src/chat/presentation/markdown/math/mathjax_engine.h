#pragma once

#include "math_svg.h"

#include <QJSEngine>
#include <QJSValue>

#include <memory>

namespace orvane::markdown {

/// MathJax (TeX → SVG) inside a JavaScript engine. Single-threaded: create and use it on one
/// thread only. The bundle is built from the npm packages at build time and embedded.
class MathJaxEngine {
public:
    MathJaxEngine();

    /// Whether the bundle loaded; when it did not, every formula fails with the load error.
    [[nodiscard]] bool isReady() const { return m_loadError.isEmpty(); }
    [[nodiscard]] MathSvg typeset(const QString& tex, MathStyle style);

    /// Formulas longer than this are refused without running any script.
    static constexpr qsizetype maxSourceLength = 20000;

private:
    std::unique_ptr<QJSEngine> m_engine;
    QJSValue m_tex2svg;
    QString m_loadError;
};

} // namespace orvane::markdown
