#pragma once

#include <QString>

// The narrow no-break space (U+202F) that groups an amount's digits on screen and on paper
// ("1 500 GNF"), written out here rather than taken from the product's own constant.
inline const QString kNnbsp = QStringLiteral("\u202F");
