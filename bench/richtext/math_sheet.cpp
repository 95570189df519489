// Draws twenty typical formulas with the typesetter — inline on a text baseline and in display
// style — into a PNG at 1x and one at 2x, for looking at.
#include "richtext/math/math_image.h"
#include "richtext/math/math_typesetter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace orvane::markdown;

namespace {

const QStringList formulas = {
    u"x^2 + y^2 = r^2"_s,
    u"\\frac{a+b}{c-d}"_s,
    u"\\sqrt{b^2-4ac}"_s,
    u"x = \\frac{-b \\pm \\sqrt{b^2-4ac}}{2a}"_s,
    u"\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}"_s,
    u"\\int_0^\\infty e^{-x^2}\\,dx = \\frac{\\sqrt{\\pi}}{2}"_s,
    u"\\lim_{x \\to 0} \\frac{\\sin x}{x} = 1"_s,
    u"e^{i\\pi} + 1 = 0"_s,
    u"\\left(\\frac{a}{b}\\right)^n \\left[\\frac{\\frac{1}{2}}{\\frac{3}{4}}\\right]"_s,
    u"\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}"_s,
    u"\\mathbb{R}^n,\\ \\mathcal{L},\\ \\mathbf{v}"_s,
    u"\\binom{n}{k} = \\frac{n!}{k!(n-k)!}"_s,
    u"\\nabla \\cdot \\mathbf{E} = \\frac{\\rho}{\\varepsilon_0}"_s,
    u"f(x) = \\begin{cases} x & x \\ge 0 \\\\ -x & x < 0 \\end{cases}"_s,
    u"\\overline{z} \\cdot \\hat{x} \\cdot \\vec{v}"_s,
    u"a \\xrightarrow{\\text{map}} b,\\ \\overbrace{1+2+\\dots+n}^{n\\ \\text{terms}}"_s,
    u"\\prod_{p} \\frac{1}{1-p^{-s}}"_s,
    u"\\left\\{ \\begin{array}{c|c} 1 & 2 \\\\ \\hline 3 & 4 \\end{array} \\right."_s,
    u"\\ce{2H2 + O2 -> 2H2O}"_s,
    u"\\sqrt[3]{\\frac{\\frac{1}{2}}{3}} \\tag{20}"_s,
};

// Draws one row per formula on a fresh canvas. Positions are in logical pixels throughout, so the
// same layout numbers serve both ratios; only the canvas allocation and widths read from an image
// need converting.
QImage sheet(MathTypesetter& typesetter, qreal ratio)
{
    const qreal textSize = 16;
    const qreal width = 1100;
    const qreal rowHeight = 96;
    // Allocated in device pixels: 20 rows x 96 + 40 for the title is 1,960 logical pixels high, so
    // the sheet is 1100 x 1960 at 1x and 2200 x 3920 at 2x.
    QImage canvas(QSize(int(width * ratio), int((formulas.size() * rowHeight + 40) * ratio)), QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter opens on the canvas, since this is what makes the painter
    // scale logical coordinates.
    canvas.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised memory, so it is filled before anything is drawn.
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(int(textSize));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    painter.drawText(QPointF(10, 24), u"Math typesetter sheet at %1x — left: inline on a baseline (red line), right: display style"_s.arg(ratio));

    qreal top = 40;
    int number = 1;
    for (const QString& tex : formulas) {
        painter.setPen(QColor(0xcc, 0xcc, 0xcc));
        painter.drawLine(QPointF(0, top), QPointF(width, top));
        // The baseline sits a little below the row's middle: the first row starts at 40, which
        // puts it at 40 + 48 + 6 = 94.
        const qreal baseline = top + rowHeight / 2 + 6;
        painter.setPen(Qt::black);
        QString before = u"%1. Text "_s.arg(number++);
        painter.drawText(QPointF(10, baseline), before);
        // The advance includes the trailing space of the label, which leaves the gap before the
        // formula.
        qreal x = 10 + metrics.horizontalAdvance(before);

        const MathSvg inlineSvg = typesetter.typesetBlocking(tex, MathStyle::Text);
        const MathImage inlineImage = MathImageRenderer::render(inlineSvg, QColor(0x20, 0x20, 0x20), textSize, ratio);
        // A formula that could not be drawn shows its source and error in red instead. The row
        // height has to be added before continuing, or the next formula would be drawn over this
        // row.
        if (inlineImage.isNull()) {
            painter.setPen(Qt::red);
            painter.drawText(QPointF(x, baseline), u"$"_s + tex + u"$  "_s + inlineSvg.error);
            top += rowHeight;
            continue;
        }
        // The image's baseline is measured down from its top edge, so subtracting it puts the
        // formula's baseline on that of the text.
        const qreal imageTop = baseline - inlineImage.baseline;
        painter.setPen(QColor(0xff, 0x80, 0x80));
        // Drawn before the image so that the formula lies over the line. It runs 60 pixels past
        // the formula to pass under the word that follows.
        painter.drawLine(QPointF(10, baseline), QPointF(x + inlineImage.image.width() / ratio + 60, baseline));
        painter.drawImage(QPointF(x, imageTop), inlineImage.image);
        // The image width is in device pixels: one 120 wide at 2x moves the text on by 60.
        x += inlineImage.image.width() / ratio;
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x, baseline), u" after."_s);

        const MathSvg displaySvg = typesetter.typesetBlocking(tex, MathStyle::Display);
        const MathImage displayImage = MathImageRenderer::render(displaySvg, QColor(0x10, 0x30, 0x80), textSize * 1.05, ratio);
        const qreal displayLeft = 560;
        // The size in logical pixels, to match the row height: an image 40 high is drawn 28 below
        // the row's top.
        const QSizeF size = displayImage.image.deviceIndependentSize();
        painter.drawImage(QPointF(displayLeft, top + (rowHeight - size.height()) / 2), displayImage.image);
        top += rowHeight;
    }
    return canvas;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    // Shared by both sheets, as typesetting does not depend on the ratio; only rendering takes it.
    MathTypesetter typesetter;
    for (const qreal ratio : { 1.0, 2.0 }) {
        const QString path = u"%1/math_sheet_%2x.png"_s.arg(folder).arg(int(ratio));
        // Saving does not create the folder, so a missing one ends up here. The first failure
        // stops the run, and a 1x sheet already written stays.
        if (!sheet(typesetter, ratio).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("wrote %s\n", qPrintable(path));
    }
    return 0;
}
