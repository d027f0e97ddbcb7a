#pragma once

#include "core/widgets/kit/page_kit.h"

#include <QCoroTask>
#include <QString>

class QPushButton;
class SaleCartCard;
class QTimer;
class QObject;
class QWidget;

// Pieces the two sale forms (till and credit sale) share.
namespace SaleForm {

// A card's header row: the green icon (22) and the title (15, bold).
QWidget *cardHeader(Icons::Icon icon, const QString &title);
// The green "Ajouter" button with its plus icon, `height` high.
QPushButton *ajouterButton(int height, QWidget *parent);
// "Valider la vente": 48 high, green gradient, check icon.
QPushButton *validerButton(QWidget *parent);
// A field's amount as the sale requests send it: read leniently, truncated
// toward zero.
qint64 truncatedAmount(const QString &text);

// After a sale whose answer never came: the cart is read again and the page
// says what it shows. True when the reloaded cart is empty (the sale went through).
QCoro::Task<bool> reloadAfterUnknownSale(SaleCartCard *cart);
QString unknownSaleText(bool cartEmpty);

} // namespace SaleForm
