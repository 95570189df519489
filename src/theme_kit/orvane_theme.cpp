#include "orvane_theme.h"

namespace orvane {

OrvaneTheme::OrvaneTheme(QObject* parent)
    : QObject(parent)
{
}

void OrvaneTheme::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    Q_EMIT changed();
}

OrvaneShellTokens* OrvaneTheme::tokens() const
{
    // The sets are process-wide constants; QML only reads them.
    return const_cast<OrvaneShellTokens*>(m_dark ? &OrvaneShellTokens::darkSet() : &OrvaneShellTokens::lightSet());
}

} // namespace orvane
