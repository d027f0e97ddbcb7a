#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;

// Colours that carry meaning across pages.
namespace Theme {
inline const QColor primary{0x0F, 0x9D, 0x58};    // application primary
inline const QColor background{0xF5, 0xF7, 0xFA}; // page background
inline const QColor brand{0x0D, 0xAA, 0x1F};      // buttons, focused fields, settled amounts
inline const QColor darkGreen{0x09, 0x8A, 0x18};  // emphasised amounts, success icons
inline const QColor deepGreen{0x09, 0x65, 0x0C};  // banner gradient start
inline const QColor danger{0xDC, 0x26, 0x26};
inline const QColor blue{0x19, 0x76, 0xD2};
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor textDark{0x1F, 0x29, 0x37};
inline const QColor textGrey{0x6B, 0x72, 0x80};
inline const QColor surface{0xF4, 0xF6, 0xF8};
inline const QColor grey100{0xF5, 0xF5, 0xF5};
inline const QColor grey200{0xEE, 0xEE, 0xEE};
inline const QColor grey300{0xE0, 0xE0, 0xE0};
inline const QColor successGreen{0x4C, 0xAF, 0x50}; // the toolkit's standard green
inline const QColor errorRed{0xF4, 0x43, 0x36};     // the toolkit's standard red
// The one selection of every field, its list and its calendar: white on deep
// green (7.3:1), so that a pre-filled value selected as its dialog opens reads.
inline const QColor selectionFill{0x09, 0x65, 0x0C};
inline const QColor selectionText{0xFF, 0xFF, 0xFF};

// Loads the embedded fonts and applies the Poppins theme and palette.
void apply(QApplication &app);
void loadFonts();
QString uiFamily();    // Poppins
QString titleFamily(); // Inter
QFont font(qreal pointSizePx, int weight = QFont::Normal, const QString &family = QString());

QString rgba(const QColor &c, qreal alpha = 1.0); // for style sheets
// The selection's pair as style-sheet properties, for the sheets that style a field.
QString selectionCss();
} // namespace Theme
