#pragma once

#include "richtext/math/math_image.h"
#include "richtext/math/math_svg.h"

#include <QColor>
#include <QFont>
#include <QMutex>
#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>

#include <memory>
#include <optional>

class QQmlEngine;

namespace orvane::markdown {

class MathTypesetter;

/// Where a typeset formula goes in a text document: the image's address for the provider and
/// its logical size. Inline images are padded above or below so that, centred on the line the
/// way the text layout centres images, the formula's baseline meets the text's.
struct PlacedFormula {
    QUrl url;
    QSizeF size;
};

/// The formulas of every Markdown view: one typesetter (MathJax on its worker thread, started
/// with the first formula), the SVG results by source and style, and the drawn images. The
/// image provider reads the results from any thread; everything else runs on the UI thread.
class MarkdownMath : public QObject {
    Q_OBJECT
public:
    static MarkdownMath& instance();
    ~MarkdownMath() override;

    /// The typeset result when known; otherwise the formula is queued and `typeset` follows.
    [[nodiscard]] std::optional<MathSvg> lookup(const QString& tex, MathStyle style);
    /// The image address and size of a typeset formula drawn in `font`'s size and `color`.
    [[nodiscard]] static PlacedFormula place(const QString& tex, MathStyle style, const MathSvg& svg,
        const QColor& color, const QFont& font);

    /// Whether an image of this logical size can be drawn (the renderer refuses huge ones).
    [[nodiscard]] static bool drawable(const QSizeF& size);

    /// Registers the image provider on `engine` if it has none yet. Called by the views when
    /// they are created, so an app that never shows an answer never loads any of this.
    static void ensureProvider(QQmlEngine* engine);
    static constexpr char16_t providerName[] = u"orvanemath";

    /// The image for a provider id made by place(); null when unknown or not drawable.
    [[nodiscard]] QImage imageFor(const QString& id);
    /// The TeX source and style of an image address made by place(), for copying.
    [[nodiscard]] static std::optional<std::pair<QString, MathStyle>> sourceOf(const QString& imageName);

Q_SIGNALS:
    void typeset(const QString& tex, orvane::markdown::MathStyle style);

private:
    MarkdownMath();
    MathTypesetter& typesetter();

    std::unique_ptr<MathTypesetter> m_typesetter;
    QMutex m_mutex;
    QHash<std::pair<QString, int>, MathSvg> m_results; ///< guarded by m_mutex
    MathImageCache m_images; ///< guarded by m_mutex
};

} // namespace orvane::markdown
