/*
 * Holds the shell's inputs as writable properties and offers the values derived from them as
 * read-only ones. A setter that changes an input rebuilds the stored layout and then emits one
 * shared signal, after which bindings read their values again. Measurements come from that stored
 * layout, while the sidebar, dismiss and header-row answers are worked out at each read from the
 * layout, the flags and the slide value.
 */
#pragma once

#include "window_shell_layout.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvane {

/// The desktop window shell's derived values for QML: set the inputs, bind to the outputs.
class OrvaneWindowShellMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// Width of the shell (the window's width).
    Q_PROPERTY(qreal windowWidth MEMBER m_windowWidth WRITE setWindowWidth NOTIFY changed)
    Q_PROPERTY(QString title MEMBER m_title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(bool hasLeadingActions MEMBER m_hasLeading WRITE setHasLeadingActions NOTIFY changed)
    Q_PROPERTY(bool hasTrailingActions MEMBER m_hasTrailing WRITE setHasTrailingActions NOTIFY changed)
    Q_PROPERTY(bool hasSidebar MEMBER m_hasSidebar WRITE setHasSidebar NOTIFY changed)
    Q_PROPERTY(bool hasDismissCallback MEMBER m_hasDismiss WRITE setHasDismissCallback NOTIFY changed)
    Q_PROPERTY(qreal topSafeInset MEMBER m_topSafe WRITE setTopSafeInset NOTIFY changed)
    Q_PROPERTY(qreal bottomSafeInset MEMBER m_bottomSafe WRITE setBottomSafeInset NOTIFY changed)
    /// The sidebar's slide value, 0 (hidden) … 1 (shown).
    Q_PROPERTY(qreal t MEMBER m_t WRITE setT NOTIFY changed)

    Q_PROPERTY(bool narrow READ narrow NOTIFY changed)
    Q_PROPERTY(qreal sidebarWidth READ sidebarWidth NOTIFY changed)
    /// OrvaneSidebarGeometry of the sidebar width, keyed by field name.
    Q_PROPERTY(QVariantMap geometry READ geometry NOTIFY changed)
    Q_PROPERTY(bool hasTitle READ hasTitle NOTIFY changed)
    Q_PROPERTY(bool hasActions READ hasActions NOTIFY changed)
    Q_PROPERTY(qreal headerBandHeight READ headerBandHeight NOTIFY changed)
    Q_PROPERTY(qreal frameRadius READ frameRadius NOTIFY changed)
    Q_PROPERTY(qreal bodyLeft READ bodyLeft NOTIFY changed)
    Q_PROPERTY(qreal bodyTop READ bodyTop NOTIFY changed)
    Q_PROPERTY(qreal bodyRight READ bodyRight NOTIFY changed)
    Q_PROPERTY(qreal bodyBottom READ bodyBottom NOTIFY changed)
    Q_PROPERTY(qreal sidebarPaddingLeft READ sidebarPaddingLeft NOTIFY changed)
    Q_PROPERTY(qreal sidebarPaddingTop READ sidebarPaddingTop NOTIFY changed)
    Q_PROPERTY(qreal sidebarPaddingBottom READ sidebarPaddingBottom NOTIFY changed)
    Q_PROPERTY(qreal headerLeftInset READ headerLeftInset NOTIFY changed)
    Q_PROPERTY(qreal headerRowTop READ headerRowTop CONSTANT)
    Q_PROPERTY(int slideDuration READ slideDuration CONSTANT)
    /// The sidebar panel is built (t above 0.001).
    Q_PROPERTY(bool sidebarBuilt READ sidebarBuilt NOTIFY changed)
    /// The sidebar takes taps (t at 0.999 or above).
    Q_PROPERTY(bool sidebarAcceptsInput READ sidebarAcceptsInput NOTIFY changed)
    Q_PROPERTY(bool dismissRegionActive READ dismissRegionActive NOTIFY changed)
    Q_PROPERTY(bool headerRowVisible READ headerRowVisible NOTIFY changed)
public:
    explicit OrvaneWindowShellMetrics(QObject* parent = nullptr);

    // QML reads the input properties straight from the members, but its writes go through these
    // setters. Code that changes a member directly would leave m_layout stale and the bindings
    // unaware.
    void setWindowWidth(qreal v);
    void setTitle(const QString& v);
    void setHasLeadingActions(bool v);
    void setHasTrailingActions(bool v);
    void setHasSidebar(bool v);
    void setHasDismissCallback(bool v);
    void setTopSafeInset(qreal v);
    void setBottomSafeInset(qreal v);
    void setT(qreal v);

    [[nodiscard]] bool narrow() const { return m_layout.narrow; }
    [[nodiscard]] qreal sidebarWidth() const { return m_layout.sidebarWidth; }
    // Builds the map at each read and returns it by value, so changing the result does not touch
    // the layout.
    [[nodiscard]] QVariantMap geometry() const { return m_layout.geometry.toVariantMap(); }
    [[nodiscard]] bool hasTitle() const { return m_layout.hasTitle; }
    [[nodiscard]] bool hasActions() const { return m_layout.hasActions; }
    [[nodiscard]] qreal headerBandHeight() const { return m_layout.headerBandHeight; }
    [[nodiscard]] qreal frameRadius() const { return m_layout.frameRadius; }
    [[nodiscard]] qreal bodyLeft() const { return m_layout.bodyInsets.left(); }
    // Includes the header band: in a wide window 12 + 82 = 94 with a title or actions and 12
    // without; in a narrow one 82 or 0.
    [[nodiscard]] qreal bodyTop() const { return m_layout.bodyInsets.top(); }
    [[nodiscard]] qreal bodyRight() const { return m_layout.bodyInsets.right(); }
    [[nodiscard]] qreal bodyBottom() const { return m_layout.bodyInsets.bottom(); }
    [[nodiscard]] qreal sidebarPaddingLeft() const { return m_layout.sidebarPadding.left(); }
    [[nodiscard]] qreal sidebarPaddingTop() const { return m_layout.sidebarPadding.top(); }
    // The right padding has no getter because compute() sets it to 0 in both layouts.
    [[nodiscard]] qreal sidebarPaddingBottom() const { return m_layout.sidebarPadding.bottom(); }
    [[nodiscard]] qreal headerLeftInset() const { return m_layout.headerLeftInset; }
    [[nodiscard]] qreal headerRowTop() const { return kHeaderRowTop; }
    [[nodiscard]] int slideDuration() const { return static_cast<int>(kSidebarSlideMs); }
    // Needs both a sidebar and a slide value above the threshold, so setting t alone builds
    // nothing.
    [[nodiscard]] bool sidebarBuilt() const { return sidebarPanelBuilt(m_hasSidebar, m_t); }
    // The namespace prefix is needed: inside the class the plain name finds this member, which
    // hides the free function and takes no argument. The same holds for the two methods below.
    [[nodiscard]] bool sidebarAcceptsInput() const { return orvane::sidebarAcceptsInput(m_t); }
    [[nodiscard]] bool dismissRegionActive() const
    {
        return orvane::dismissRegionActive(m_hasSidebar, m_hasDismiss, m_t);
    }
    // Combines the stored layout with the current t. The band stays reserved in bodyTop while the
    // row is hidden, so the body does not jump as the sidebar slides.
    [[nodiscard]] bool headerRowVisible() const { return orvane::headerRowVisible(m_layout, m_hasSidebar, m_t); }

Q_SIGNALS:
    // Shared by every property that can change, so one changed input makes bindings on unrelated
    // outputs evaluate again too. During a slide this happens for each new t.
    void changed();

private:
    // Defined in the .cpp file, which is enough as long as only the setters there use it.
    template <typename T> void assign(T& field, const T& value);
    void recompute();

    qreal m_windowWidth = 0;
    QString m_title;
    bool m_hasLeading = false;
    bool m_hasTrailing = false;
    bool m_hasSidebar = false;
    bool m_hasDismiss = false;
    qreal m_topSafe = 0;
    qreal m_bottomSafe = 0;
    // Stored as given, without clamping: a value above 1 still counts as fully shown, a negative
    // one as hidden.
    qreal m_t = 0;
    // Derived from the inputs above by recompute(); nothing else may write it.
    WindowShellLayout m_layout;
};

} // namespace orvane
