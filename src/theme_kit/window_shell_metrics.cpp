/*
 * Passes each setter through assign(), which stores a changed input, rebuilds the layout and then
 * announces it.
 */
#include "window_shell_metrics.h"

namespace orvane {

OrvaneWindowShellMetrics::OrvaneWindowShellMetrics(QObject* parent)
    : QObject(parent)
{
    // Makes the outputs match the default inputs before any setter runs: a width of 0 already
    // counts as narrow.
    recompute();
}

template <typename T> void OrvaneWindowShellMetrics::assign(T& field, const T& value)
{
    // An equal value ends here, so writing it again sends no signal.
    if (field == value)
        return;
    field = value;
    // Must come before the signal, because directly connected listeners read m_layout while
    // changed() is being emitted.
    recompute();
    Q_EMIT changed();
}

void OrvaneWindowShellMetrics::recompute()
{
    // Filled by position, so the order must match the fields of WindowShellInputs.
    m_layout = WindowShellLayout::compute({ m_windowWidth, m_title, m_hasLeading, m_hasTrailing,
        m_hasSidebar, m_hasDismiss, m_topSafe, m_bottomSafe });
}

void OrvaneWindowShellMetrics::setWindowWidth(qreal v) { assign(m_windowWidth, v); }
void OrvaneWindowShellMetrics::setTitle(const QString& v) { assign(m_title, v); }
void OrvaneWindowShellMetrics::setHasLeadingActions(bool v) { assign(m_hasLeading, v); }
void OrvaneWindowShellMetrics::setHasTrailingActions(bool v) { assign(m_hasTrailing, v); }
void OrvaneWindowShellMetrics::setHasSidebar(bool v) { assign(m_hasSidebar, v); }
void OrvaneWindowShellMetrics::setHasDismissCallback(bool v) { assign(m_hasDismiss, v); }
void OrvaneWindowShellMetrics::setTopSafeInset(qreal v) { assign(m_topSafe, v); }
void OrvaneWindowShellMetrics::setBottomSafeInset(qreal v) { assign(m_bottomSafe, v); }
void OrvaneWindowShellMetrics::setT(qreal v) { assign(m_t, v); }

} // namespace orvane
