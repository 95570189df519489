/*
 * Stores typeset formulas by source and style and turns them into images that a text document
 * refers to by address. A formula passes through lookup() and then place(), which writes all that
 * drawing needs into the image id; the provider later hands that id to imageFor(), which draws
 * from the stored result. The six fields of the id tie place(), imageFor() and sourceOf()
 * together, so a change to their order has to be made in all three.
 */
#include "math_images.h"

#include "richtext/math/math_typesetter.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QPointer>
#include <QQmlEngine>

#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace orvane::markdown {

namespace {

class MathImageProvider final : public QQuickImageProvider {
public:
    MathImageProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }
    QImage requestImage(const QString& id, QSize* size, const QSize&) override
    {
        QImage image = MarkdownMath::instance().imageFor(id);
        // The logical size is reported: 200x80 device pixels at a ratio of 2 are announced as
        // 100x40.
        if (size)
            *size = image.isNull() ? QSize() : (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
        return image;
    }
};

// The id: style/colour/size in 1/100 px/top padding/bottom padding (1/100 px)/TeX in base64url.
QString encodeTex(const QString& tex)
{
    // The URL-safe alphabet has no slash, so TeX that contains one cannot add a field to the id,
    // which is split at slashes.
    return QString::fromLatin1(tex.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString decodeTex(QStringView encoded)
{
    return QString::fromUtf8(QByteArray::fromBase64(encoded.toLatin1(), QByteArray::Base64UrlEncoding));
}

} // namespace

MarkdownMath& MarkdownMath::instance()
{
    // Owned by the application object, so that the typesetter's thread ends before it does.
    static QPointer<MarkdownMath> math;
    // The pointer turns null when the application object deletes its child, so a later application
    // object gets a new instance.
    if (!math)
        math = new MarkdownMath;
    return *math;
}

MarkdownMath::MarkdownMath()
    : QObject(QCoreApplication::instance())
{
}

MarkdownMath::~MarkdownMath() = default;

MathTypesetter& MarkdownMath::typesetter()
{
    if (!m_typesetter) {
        m_typesetter = std::make_unique<MathTypesetter>();
        connect(m_typesetter.get(), &MathTypesetter::typeset, this, [this](const QString& tex, MathStyle style, const MathSvg& result) {
            {
                // The lock ends before the signal goes out: a connected slot may call lookup(),
                // which takes the same non-recursive mutex and would deadlock.
                QMutexLocker lock(&m_mutex);
                m_results.insert({ tex, int(style) }, result);
            }
            Q_EMIT typeset(tex, style);
        });
    }
    return *m_typesetter;
}

std::optional<MathSvg> MarkdownMath::lookup(const QString& tex, MathStyle style)
{
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_results.constFind({ tex, int(style) });
        if (it != m_results.constEnd())
            return *it;
    }
    // The typesetter answers from its own cache at once (through `typeset`), or later.
    typesetter().request(tex, style);
    QMutexLocker lock(&m_mutex);
    const auto it = m_results.constFind({ tex, int(style) });
    if (it != m_results.constEnd())
        return *it;
    return std::nullopt;
}

PlacedFormula MarkdownMath::place(const QString& tex, MathStyle style, const MathSvg& svg, const QColor& color,
    const QFont& font)
{
    // A font set in points reports a pixel size of -1; QFontInfo gives the resolved one.
    const qreal pixelSize = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const qreal pad = MathImageRenderer::padding;
    const qreal width = svg.widthEm * pixelSize + 2 * pad;
    const qreal ascent = svg.ascentEm * pixelSize + pad;
    const qreal depth = svg.depthEm * pixelSize + pad;
    // The text layout centres an image half an x-height above the baseline; padding the
    // shorter side lines the formula's own baseline up with the text's.
    qreal top = 0;
    qreal bottom = 0;
    if (style == MathStyle::Text) {
        const qreal halfX = QFontMetrics(font).xHeight() / 2.0;
        // With an ascent of 20, a depth of 6 and a halfX of 4, the excess of 10 goes below and the
        // image is 36 high. Qt then puts (36 + 4) / 2 = 20 of it above the baseline, which is the
        // formula's own ascent.
        const qreal excess = ascent - depth - halfX;
        if (excess > 0)
            bottom = excess;
        else
            top = -excess;
    }
    // Sizes travel as rounded hundredths: 14.5 px is written as 1450, and imageFor() divides by
    // 100 again.
    const QString id = u"%1/%2/%3/%4/%5/%6"_s.arg(int(style))
                           .arg(QString::number(color.rgba(), 16))
                           .arg(qRound(pixelSize * 100))
                           .arg(qRound(top * 100))
                           .arg(qRound(bottom * 100))
                           .arg(encodeTex(tex));
    return { QUrl(u"image://"_s + QString::fromUtf16(providerName) + u'/' + id), QSizeF(width, ascent + depth + top + bottom) };
}

bool MarkdownMath::drawable(const QSizeF& size)
{
    // The renderer's own limit is 16384 device pixels a side; leave room for a 2x screen.
    return size.isValid() && size.width() <= 8000 && size.height() <= 8000;
}

QImage MarkdownMath::imageFor(const QString& id)
{
    const QStringList parts = id.split(u'/');
    if (parts.size() != 6)
        return {};
    const auto style = MathStyle(parts[0].toInt());
    const QColor color = QColor::fromRgba(parts[1].toUInt(nullptr, 16));
    const qreal pixelSize = parts[2].toInt() / 100.0;
    const qreal top = parts[3].toInt() / 100.0;
    const qreal bottom = parts[4].toInt() / 100.0;
    const QString tex = decodeTex(parts[5]);
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;

    // Held until the return, because the iterator into m_results and the image cache both depend
    // on it.
    QMutexLocker lock(&m_mutex);
    const auto it = m_results.constFind({ tex, int(style) });
    if (it == m_results.constEnd() || !it->ok)
        return {};
    const MathImage drawn = m_images.image(tex, style, *it, color, pixelSize, ratio);
    if (drawn.isNull() || (top <= 0 && bottom <= 0))
        return drawn.image;
    // Logical padding becomes device rows: 10 px at a ratio of 2 adds 20 rows. Rounding up leaves
    // room for the shifted picture.
    const QSize padded(drawn.image.width(), drawn.image.height() + int(std::ceil((top + bottom) * ratio)));
    QImage image(padded, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    // Copying whole rows needs the drawn image to be ARGB32_Premultiplied too; the width is taken
    // from it, so the row lengths then agree.
    for (int y = 0; y < drawn.image.height(); ++y) {
        const int target = y + int(std::round(top * ratio));
        if (target >= 0 && target < image.height())
            std::memcpy(image.scanLine(target), drawn.image.constScanLine(y), size_t(drawn.image.bytesPerLine()));
    }
    return image;
}

std::optional<std::pair<QString, MathStyle>> MarkdownMath::sourceOf(const QString& imageName)
{
    const QString prefix = u"image://"_s + QString::fromUtf16(providerName) + u'/';
    if (!imageName.startsWith(prefix))
        return std::nullopt;
    const QStringList parts = imageName.mid(prefix.size()).split(u'/');
    if (parts.size() != 6)
        return std::nullopt;
    return std::pair { decodeTex(parts[5]), MathStyle(parts[0].toInt()) };
}

void MarkdownMath::ensureProvider(QQmlEngine* engine)
{
    const QString name = QString::fromUtf16(providerName);
    // The engine takes ownership of the provider. Each engine needs its own, hence the check by
    // name.
    if (engine && !engine->imageProvider(name))
        engine->addImageProvider(name, new MathImageProvider);
}

} // namespace orvane::markdown
