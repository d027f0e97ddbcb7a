#include "screens/admin/ventes/sale_form.h"

#include "core/format.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/ventes/sale_cart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace SaleForm {

namespace {

QIcon plusIcon()
{
    QPixmap pm(36, 36);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(9, 3.5), QPointF(9, 14.5));
    p.drawLine(QPointF(3.5, 9), QPointF(14.5, 9));
    return QIcon(pm);
}

} // namespace

QWidget *cardHeader(Icons::Icon icon, const QString &title)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 16);
    h->setSpacing(10);
    auto *i = new QLabel(row);
    i->setPixmap(Icons::pixmap(icon, Theme::brand, 22));
    h->addWidget(i);
    h->addWidget(Kit::plainLabel(title, Theme::font(15, QFont::Bold), Theme::textDark, row));
    h->addStretch(1);
    return row;
}

QPushButton *ajouterButton(int height, QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("Ajouter"), parent);
    b->setObjectName(QStringLiteral("ajouterButton"));
    b->setIcon(plusIcon());
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(height);
    b->setFont(Theme::font(14, QFont::DemiBold));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                    " border-radius: 10px; padding: 0 20px; }"
                                    "QPushButton:hover { background: %2; }"
                                    "QPushButton:disabled { background: %3; }")
                         .arg(Theme::rgba(Theme::brand), Theme::rgba(Theme::darkGreen), Theme::rgba(Theme::grey300)));
    return b;
}

QPushButton *validerButton(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("Valider la vente"), parent);
    b->setObjectName(QStringLiteral("validerButton"));
    b->setIcon(Icons::icon(Icons::Icon::Check, Qt::white, 18));
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(48);
    b->setFont(Theme::font(15, QFont::Bold));
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 12px;"
                                    " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2); }"
                                    "QPushButton:disabled { background: %3; }")
                         .arg(Theme::rgba(Theme::brand), Theme::rgba(Theme::darkGreen), Theme::rgba(Theme::grey300)));
    return b;
}

qint64 truncatedAmount(const QString &text)
{
    // Out of the range of a GNF amount, NaN or infinite reads as unreadable.
    return Format::truncatedInteger(Format::readAmountText(text)).value_or(0);
}

} // namespace SaleForm

QString SaleForm::unknownSaleText(bool cartEmpty)
{
    return cartEmpty ? QStringLiteral("Le serveur n'a pas confirmé la vente ; le panier rechargé est vide : elle a "
                                      "été enregistrée, vérifiez le journal avant de recommencer")
                     : QStringLiteral("Le serveur n'a pas confirmé la vente ; le panier a été rechargé : "
                                      "vérifiez avant de recommencer");
}

QCoro::Task<bool> SaleForm::reloadAfterUnknownSale(SaleCartCard *cart)
{
    QPointer<SaleCartCard> alive(cart);
    const bool loaded = co_await cart->_chargerPanier();
    if (!alive)
        co_return false;
    if (!loaded) {
        showAppToast(ErrorText::unknownOutcome(), false);
        co_return false;
    }
    const bool empty = cart->lines().isEmpty();
    showAppToast(unknownSaleText(empty), false);
    co_return empty;
}
