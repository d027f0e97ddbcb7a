#pragma once

#include "core/widgets/theme.h"

#include <QColor>
#include <QLatin1Char>
#include <QString>

// Small helpers the kit's families share when they write style sheets.
namespace Kit {

inline QString css(const QColor &c)
{
    return Theme::rgba(c);
}

// A label shown on a button keeps its "&" instead of making a shortcut of it.
inline QString escapeMnemonic(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

inline QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

} // namespace Kit
