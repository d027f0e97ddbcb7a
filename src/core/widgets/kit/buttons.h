#pragma once

#include "core/widgets/icons.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPushButton>
#include <QString>
#include <functional>

// The row, icon and pager buttons of the pages.
namespace Kit {

// `_actionButton`: a filled row button 38 high, radius 8, white label 13 semi-bold.
QPushButton *_actionButton(const QString &label, const QColor &colour, std::function<void()> action,
                           QWidget *parent = nullptr);
// Compact: 30 high, radius 7, label 12 (the buttons inside a cart line).
enum class ActionSize { Row, Compact };
QPushButton *_actionButton(const QString &label, const QColor &colour, std::function<void()> action, ActionSize size,
                           QWidget *parent = nullptr);
// The form with a leading white icon (15) and a label of 12.5 (shelves page).
QPushButton *_actionButton(Icons::Icon icon, const QString &label, const QColor &colour, std::function<void()> action,
                           QWidget *parent = nullptr);
// The fixed-label forms.
enum class FixedAction {
    ReglerFacture, // brand green "Régler la facture"
    Details,       // 0xFF64B5F6 "Détails"
    Supprimer,     // red "Supprimer" after a delete icon
};
QPushButton *_actionButton(FixedAction which, std::function<void()> action, QWidget *parent = nullptr);
// A button showing its work: while busy, the kit's spinner (in `spinner`'s colour)
// stands in for its icon, `busyText`, when given, for its label, and it takes no
// press (disabled); back to its own icon, label and state when the work ends.
void setButtonBusy(QPushButton *button, bool busy, const QColor &spinner, const QString &busyText = QString());
bool isButtonBusy(const QPushButton *button);
// Raises the button's least width to what it needs to show `text` whole beside
// its icon, as its style measures it: a busy label ("Génération...") longer than
// the idle one is never cut, and the button does not change width between them.
void holdWidthFor(QPushButton *button, const QString &text);
// A table cell holding a row's buttons side by side, 8 apart, on the row's tint.
QWidget *rowActionsCell(const QColor &background, const QList<QPushButton *> &buttons, const QMargins &margins,
                        bool stretchAfter = false);

// `_actionDetails`: the flat invoice-number link of a row: bold text on a tint,
// radius 8. The lists pass dark green on brand green at 8 %; the invoice
// histories pass 0xFF09650C.
QPushButton *_actionDetails(const QString &label, std::function<void()> action,
                            const QColor &textColour = QColor(0x09, 0x8A, 0x18),
                            const QColor &tint = QColor::fromRgbF(0x0D / 255.0, 0xAA / 255.0, 0x1F / 255.0, 0.08),
                            QWidget *parent = nullptr);

// `_pagerIconButton`: 38 × 38, white, grey 300 border, radius 9, 2 of margin on
// either side, icon 20. Without an action it is disabled and its icon grey 300.
// The icons' colour: the text colour, slate (account lists) or navy (client list).
enum class PagerIcons { Dark, Slate, Navy };
QColor pagerIconColour(PagerIcons variant);
QPushButton *_pagerIconButton(Icons::Icon icon, std::function<void()> action, PagerIcons variant = PagerIcons::Dark,
                              QWidget *parent = nullptr);

// `_pageNavButton`: 36 × 36, border 0xFFE2E5E9, radius 8. With `enabled` false the
// action is dropped and the icon is grey 300. Icon 18 (journal) or 15 (losses).
QPushButton *_pageNavButton(bool enabled, Icons::Icon icon, std::function<void()> action, int iconSize = 18,
                            QWidget *parent = nullptr);

} // namespace Kit
