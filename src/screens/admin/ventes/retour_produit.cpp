/*
 * Builds the returns screen: a page that lists product returns for a date range, and a modal
 * dialog that records a new return. The page loads the returnable products and the history when it
 * is built, hands the dialog its product list, and reloads both once the dialog is accepted. In
 * the dialog, picking a product bounds the quantity by its stock, `refresh` turns the fields into
 * the enabled state of each button, and `_enregistrerRetour` sends the return while `m_saving`
 * blocks every way of closing. On the page, `chargerRetours` sets `m_loading`, `m_failureText` and
 * `m_retours`, and `showRows` turns them into one of four stacked views. Each load carries a
 * serial so that only the latest reply is applied.
 */
#include "screens/admin/ventes/retour_produit.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/amounts.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/remote_avatar.h"
#include "core/widgets/kit/request_step.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "core/widgets/sidebar.h"
#include "core/widgets/theme.h"
#include "models/sales.h"

#include <QAction>
#include <QBoxLayout>
#include <QDate>
#include <QDebug>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Zero-padded year-month-day, the form the date fields hold and the returns query is sent with; it
// fills the dialog's date and both ends of the page's filter.
QString todayText()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// A whole number with no grouping and no decimals (the returns' PRIX and MONTANT).
QString plainWhole(double value)
{
    // Rounds with Format::roundHalfAway, then prints with QString::number, which adds no thousands
    // separator.
    return QString::number(Format::roundHalfAway(value));
}

// The filled buttons of the filter row, with a white icon and a grey300 background when disabled.
// The 46 px height matches the date fields' minimum height, so the bottom-aligned row lines up.
QPushButton *returnButton(const QString &label, const QColor &colour, Icons::Icon icon, const QString &name,
                          QWidget *parent)
{
    auto *b = new QPushButton(label, parent);
    b->setObjectName(name);
    b->setIcon(Icons::icon(icon, Qt::white, 18));
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(46);
    b->setFont(Theme::font(14, QFont::DemiBold));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                    " padding: 0 18px; }"
                                    "QPushButton:disabled { background: %2; }")
                         .arg(Theme::rgba(colour), Theme::rgba(Theme::grey300)));
    return b;
}

// Card heading with a dark-green icon and 14 px below it; `trailing` (the count chip for the
// history) is handed to Kit::cardHeading.
QWidget *iconCardTitle(Icons::Icon icon, const QString &title, QWidget *trailing = nullptr)
{
    Kit::CardHeadingLook look;
    look.iconColour = Theme::darkGreen;
    look.below = 14;
    return Kit::cardHeading(icon, title, look, trailing);
}

// Cell padding of the history table, and the row height that leaves room for the 36 px avatar plus
// the cell's 4 px top and bottom margins.
constexpr int kItemPadding = 12;
constexpr int kReturnRowHeight = 56;

// The "GÉRANT" cell: a round avatar, the name in bold and the staff number below.

QWidget *managerCell(const RetourProduit &r)
{
    // See-through: the row's painted fill is its background.
    auto *cell = new QWidget;
    cell->setObjectName(QStringLiteral("gerantCell"));
    auto *h = new QHBoxLayout(cell);
    // The table pads its cells: the avatar starts where the heading does.
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(10);
    Kit::RemoteAvatar::Look look;
    look.size = 36;
    look.pictureInset = 0;
    look.iconInset = 9;
    // A translucent green (alpha 0x22) circle behind the icon or picture.
    look.fill = QColor(0x0D, 0xAA, 0x1F, 0x22);
    look.icon = Theme::darkGreen;
    look.placeholderUntilShown = true;
    auto *avatar = new Kit::RemoteAvatar(look, cell);
    avatar->setObjectName(QStringLiteral("avatarView"));
    // With no avatar name there is no source at all, rather than a URL built from an empty name.
    avatar->setSource(r.avatar().isEmpty() ? std::nullopt : std::optional<QString>(Sidebar::avatarUrl(r.avatar())));
    h->addWidget(avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(Kit::plainLabel(r.nom(), Theme::font(13, QFont::Bold), Theme::textDark, cell));
    names->addWidget(Kit::plainLabel(r.matricule(), Theme::font(11), Theme::textGrey, cell));
    h->addLayout(names);
    // The stretch keeps the avatar and the names against the left edge of a wide cell.
    h->addStretch(1);
    return cell;
}

// The dialog's option rows: a medicine icon, the name, "Prix : " and the price as a
// whole number, the stock badge as sent.
void paintReturnOption(QPainter &p, const QRect &r, const Kit::AutocompleteField::Option &option, int index,
                       bool highlighted)
{
    // The highlight wins over the stripe: odd rows get the light fill only when they are not
    // highlighted.
    if (highlighted)
        p.fillRect(r, Kit::readOnlyFill);
    else if (index % 2 == 1)
        p.fillRect(r, QColor(0xFA, 0xFB, 0xFC));
    p.setPen(QPen(Theme::grey200, 1));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    const QJsonObject product = option.record.toJsonObject();
    // The option text is split at its first " - ". For example, "Doliprane - 1500" gives the name
    // "Doliprane" and the price 1500. With no separator the whole text is the name, and a price
    // part that is not an integer (such as "12.5") makes `whole` false, so the row shows 0.
    const int sep = int(option.text.indexOf(QStringLiteral(" - ")));
    const QString name = sep < 0 ? option.text : option.text.left(sep);
    const QString pricePart = sep < 0 ? QString() : option.text.mid(sep + 3);
    bool whole = false;
    const qint64 price = pricePart.toLongLong(&whole);
    // The stock comes from the option's record, the product object stored as the QVariant, and not
    // from its text.
    const QString stock = Format::quantityText(product.value(QStringLiteral("quantite")));

    p.setRenderHint(QPainter::Antialiasing);
    // A 30 px square 12 px from the left, centred vertically; the 18 px pixmap sits inside it with
    // 6 px on each side.
    const QRect icon(r.left() + 12, r.center().y() - 15, 30, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x09, 0x8A, 0x18, 0x1F));
    p.drawRoundedRect(icon, 8, 8);
    p.drawPixmap(icon.adjusted(6, 6, -6, -6), Icons::pixmap(Icons::Icon::Inventory, Theme::darkGreen, 18));

    const QFont badgeFont = Theme::font(12, QFont::DemiBold);
    // The badge is as wide as its text plus 10 px on each side and ends 12 px from the right edge.
    const int badgeW = QFontMetrics(badgeFont).horizontalAdvance(stock) + 20;
    const QRect badge(r.right() - 12 - badgeW, r.center().y() - 11, badgeW, 22);
    // The text block fills the space between the icon and the badge with a 12 px gap on each side
    // and 6 px above and below. Its upper half holds the name and its lower half holds the price.
    const QRect text(icon.right() + 12, r.top() + 6, badge.left() - icon.right() - 24, r.height() - 12);
    p.setPen(highlighted ? Theme::darkGreen : Theme::textDark);
    p.setFont(Theme::font(13.5, QFont::DemiBold));
    const QRect top(text.left(), text.top(), text.width(), text.height() / 2);
    // A long name is cut with an ellipsis so it never runs under the badge.
    p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(name, Qt::ElideRight, top.width()));
    p.setPen(Theme::textGrey);
    p.setFont(Theme::font(12));
    p.drawText(QRect(text.left(), top.bottom(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Prix : ") + Format::money(whole ? double(price) : 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0D, 0xAA, 0x1F, 0x1F));
    p.drawRoundedRect(badge, 11, 11);
    p.setPen(Theme::darkGreen);
    p.setFont(badgeFont);
    p.drawText(badge, Qt::AlignCenter, stock);
}

// Wraps the field in Kit::_labeledField, which takes the label text shown with it.
QWidget *floatingLabelled(QWidget *field, const QString &label)
{
    return Kit::_labeledField(field, label);
}

} // namespace

// ------------------------------------------------------------ the dialog

RetourProduitDialog::RetourProduitDialog(QList<QJsonObject> produits, QWidget *parent)
    : QDialog(parent)
    , m_produits(std::move(produits))
{
    setObjectName(QStringLiteral("retourDialog"));
    setWindowTitle(QStringLiteral("Retourner un produit"));
    setModal(true);
    // The page creates the dialog with `new` and never deletes it: closing it frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Frameless and translucent: only the rounded card drawn by paintEvent is visible, and the
    // corners outside it show through.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The same minimum and maximum make the width fixed; only the height follows the content.
    setMaximumWidth(kMaxWidth);
    setMinimumWidth(kMaxWidth);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(26, 22, 26, 22);
    col->setSpacing(0);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(Icons::Icon::Refresh, Theme::darkGreen, 24));
    head->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        Kit::plainLabel(QStringLiteral("Retourner un produit"), Theme::font(17, QFont::Bold), Theme::textDark, this));
    titles->addWidget(Kit::plainLabel(QStringLiteral("Enregistrez un retour dans votre stock"), Theme::font(12.5),
                                      Theme::textGrey, this));
    head->addLayout(titles, 1);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setIcon(Icons::icon(Icons::Icon::Close, Theme::textGrey, 18));
    m_close->setFixedSize(34, 34);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 17px; }")
                               .arg(Theme::rgba(Theme::grey100)));
    // Goes through the reject override, so the button does nothing while a save is running.
    connect(m_close, &QPushButton::clicked, this, &RetourProduitDialog::reject);
    head->addWidget(m_close, 0, Qt::AlignTop);
    col->addLayout(head);
    col->addSpacing(20);

    m_search = new Kit::AutocompleteField(this);
    m_search->setObjectName(QStringLiteral("produitSearchEdit"));
    Kit::InputDecoration search;
    search.look = Kit::InputLook::ReturnDialog;
    search.hint = QStringLiteral("Rechercher un produit");
    search.icon = Icons::Icon::Search;
    Kit::_inputDecoration(m_search, search);
    m_search->setClearButtonEnabled(true);
    // The check mark inside the search field tells that a product is picked; refresh shows it only
    // while one is selected.
    m_picked =
        m_search->addAction(Icons::icon(Icons::Icon::CheckCircle, Theme::brand, 18), QLineEdit::TrailingPosition);
    m_picked->setObjectName(QStringLiteral("pickedAction"));
    m_picked->setVisible(false);
    m_search->setPopupWidth(560);
    m_search->setPopupMaxHeight(260);
    // The 56 px rows give room for paintReturnOption's two lines of text and its 30 px icon.
    m_search->setRowHeight(56);
    m_search->setRowPainter(&paintReturnOption);
    QList<Kit::AutocompleteField::Option> options;
    // Each option keeps the whole product object as its record. The row painter and the picked
    // handler read it back with toJsonObject.
    for (const QJsonObject &p : m_produits)
        options.append(Kit::AutocompleteField::Option{Product::optionText(p), QVariant(p)});
    m_search->setSource(options);
    connect(m_search, &Kit::AutocompleteField::picked, this,
            [this](const QString &, const QVariant &record) { selectProduct(record.toJsonObject()); });
    // When the pick is dropped (the search text no longer matches it), the selection is cleared.
    connect(m_search, &Kit::AutocompleteField::pickDropped, this, &RetourProduitDialog::dropProduct);
    col->addWidget(floatingLabelled(m_search, QStringLiteral("Rechercher un produit")));
    col->addSpacing(14);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_date = new QLineEdit(this);
    m_date->setObjectName(QStringLiteral("dateRetourEdit"));
    Kit::InputDecoration date;
    date.look = Kit::InputLook::ReturnDialog;
    date.hint = QStringLiteral("Date du retour");
    date.icon = Icons::Icon::Calendar;
    Kit::_inputDecoration(m_date, date);
    // Typing is refused: only the picker opened on click changes the date, which starts as today.
    m_date->setReadOnly(true);
    m_date->setText(todayText());
    Kit::openDatePickerOnClick(m_date, Kit::DateTheme::DarkGreen);
    // Top-aligned: the stock and a refusal grow the quantity's column downwards.
    row->addWidget(floatingLabelled(m_date, QStringLiteral("Date du retour")), 1, Qt::AlignTop);

    m_quantite = new QLineEdit(this);
    m_quantite->setObjectName(QStringLiteral("quantiteRetourEdit"));
    Kit::InputDecoration qte;
    qte.look = Kit::InputLook::ReturnDialog;
    qte.hint = QStringLiteral("Quantité à retourner");
    qte.icon = Icons::Icon::Package;
    Kit::_inputDecoration(m_quantite, qte);
    Kit::quantityField(m_quantite);
    m_search->setHandOff(m_quantite);
    // Every edit checks the quantity again and updates the error text and the save button.
    connect(m_quantite, &QLineEdit::textChanged, this, &RetourProduitDialog::refresh);
    auto *qteBox = new QWidget(this);
    auto *qteCol = new QVBoxLayout(qteBox);
    qteCol->setContentsMargins(0, 0, 0, 0);
    qteCol->setSpacing(4);
    qteCol->addWidget(floatingLabelled(m_quantite, QStringLiteral("Quantité à retourner")));
    // The "/ N dispo." line under the quantity; it stays empty and hidden until a product is
    // picked.
    m_dispo = Kit::plainLabel(QString(), Theme::font(12, QFont::DemiBold), Theme::textGrey, qteBox);
    m_dispo->setObjectName(QStringLiteral("dispoLabel"));
    qteCol->addWidget(m_dispo);
    m_quantiteError = new Kit::FieldErrorLabel(Theme::font(12, QFont::DemiBold), Theme::danger, qteBox);
    m_quantiteError->setObjectName(QStringLiteral("quantiteErrorLabel"));
    // Hidden until refresh finds that the quantity was refused.
    m_quantiteError->setVisible(false);
    qteCol->addWidget(m_quantiteError);
    row->addWidget(qteBox, 1, Qt::AlignTop);
    col->addLayout(row);
    col->addSpacing(14);

    m_motif = new QPlainTextEdit(this);
    m_motif->setObjectName(QStringLiteral("motifEdit"));
    m_motif->setPlaceholderText(QStringLiteral("Motif du retour (optionnel)"));
    m_motif->setFixedHeight(64);
    m_motif->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #FBFBFC; border: 1px solid %1;"
                                          " border-radius: 15px; padding: 8px 12px; }"
                                          "QPlainTextEdit:focus { border: 1px solid %2; }")
                               .arg(Theme::rgba(Theme::grey300), Theme::rgba(Theme::darkGreen)));
    col->addWidget(floatingLabelled(m_motif, QStringLiteral("Motif du retour (optionnel)")));
    col->addSpacing(22);

    auto *foot = new QHBoxLayout;
    foot->addStretch(1);
    m_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    m_annuler->setObjectName(QStringLiteral("annulerButton"));
    m_annuler->setCursor(Qt::PointingHandCursor);
    m_annuler->setFixedHeight(44);
    m_annuler->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: white; border: 1px solid %2;"
                                            " border-radius: 10px; padding: 0 18px; }")
                                 .arg(Theme::rgba(Theme::textDark), Theme::rgba(Theme::grey300)));
    connect(m_annuler, &QPushButton::clicked, this, &RetourProduitDialog::reject);
    foot->addWidget(m_annuler);
    foot->addSpacing(10);
    m_enregistrer = new QPushButton(QStringLiteral("Enregistrer"), this);
    m_enregistrer->setObjectName(QStringLiteral("enregistrerButton"));
    m_enregistrer->setIcon(Icons::icon(Icons::Icon::Check, Qt::white, 18));
    m_enregistrer->setCursor(Qt::PointingHandCursor);
    m_enregistrer->setFixedHeight(44);
    m_enregistrer->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                                                " border-radius: 10px; padding: 0 20px; font-weight: 600; }"
                                                "QPushButton:disabled { background: %2; }")
                                     .arg(Theme::rgba(Theme::darkGreen), Theme::rgba(Theme::grey300)));
    // The task is started and then dropped: it runs up to its first co_await, and the dialog's
    // state carries the rest.
    connect(m_enregistrer, &QPushButton::clicked, this, [this] { _enregistrerRetour(); });
    foot->addWidget(m_enregistrer);
    col->addLayout(foot);
    // The first pass, with no product picked: the save button starts disabled and the stock line
    // starts hidden.
    refresh();
}

qint64 RetourProduitDialog::enteredQuantity() const
{
    // Only meaningful once isFormValid holds, which is how _enregistrerRetour uses it.
    return Kit::readNumberField(m_quantite).value;
}

qint64 RetourProduitDialog::availableStock() const
{
    if (!m_selected)
        return 0;
    // The stock is the selected product's "quantite" read as a count; with no product it is 0.
    return Format::readCount(m_selected->value(QStringLiteral("quantite")));
}

bool RetourProduitDialog::isFormValid() const
{
    // A save is possible only with a product, a quantity that the field reader gives a value for,
    // and no save already running; the last condition also blocks a second click.
    return m_selected && Kit::readNumberField(m_quantite).hasValue() && !m_saving;
}

QString RetourProduitDialog::overStockText(qint64 stock)
{
    // For a stock of 12 this gives "Quantité supérieure au stock disponible (12)".
    return QStringLiteral("Quantité supérieure au stock disponible (%1)").arg(stock);
}

void RetourProduitDialog::selectProduct(const QJsonObject &product)
{
    m_selected = product;
    // The stock bounds the quantity: above it the field is refused and nothing is sent.
    Kit::QuantityBounds bounds;
    bounds.max = availableStock();
    bounds.overText = overStockText(bounds.max);
    // The bounds are set before the text, so the refresh that the text change triggers already
    // checks against this product's stock.
    Kit::setQuantityBounds(m_quantite, bounds);
    // A new pick starts at quantity 1. When the field already holds "1", textChanged does not
    // fire, which is why refresh is also called at the end.
    m_quantite->setText(QStringLiteral("1"));
    // Selected, so that the first key typed replaces the 1.
    m_quantite->selectAll();
    m_quantite->setFocus(Qt::OtherFocusReason);
    refresh();
}

void RetourProduitDialog::dropProduct()
{
    m_selected.reset();
    // Without a product the stock bound is removed, so the quantity is no longer checked against
    // the old product's stock.
    Kit::setQuantityBounds(m_quantite, Kit::QuantityBounds());
    // The quantity is kept while the search text is being edited and cleared only when the search
    // field was emptied.
    if (m_search->text().isEmpty())
        m_quantite->clear();
    refresh();
}

void RetourProduitDialog::refresh()
{
    // For a stock of 40 this gives "/ 40 dispo.".
    m_dispo->setText(m_selected ? QStringLiteral("/ ") + QString::number(availableStock()) + QStringLiteral(" dispo.")
                                : QString());
    m_dispo->setVisible(m_selected.has_value());
    m_picked->setVisible(m_selected.has_value());
    // A refused quantity (over the stock included) says why, and cannot be saved.
    const Format::Typed quantite = Kit::readNumberField(m_quantite);
    m_quantiteError->setText(quantite.refusal);
    m_quantiteError->setVisible(quantite.isRefused());
    m_enregistrer->setEnabled(isFormValid());
    // While a save runs, the button shows its progress and the cancel and close buttons are
    // disabled, so the dialog cannot be left halfway.
    m_enregistrer->setText(m_saving ? QStringLiteral("Enregistrement...") : QStringLiteral("Enregistrer"));
    m_annuler->setEnabled(!m_saving);
    m_close->setEnabled(!m_saving);
}

void RetourProduitDialog::reject()
{
    // Every way of closing without saving ends here: the close button, Annuler and QDialog's own
    // Escape handling. While saving it is refused.
    if (m_saving)
        return;
    QDialog::reject();
}

void RetourProduitDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape is swallowed while saving; otherwise it falls through to QDialog, which calls reject.
    if (event->key() == Qt::Key_Escape && m_saving) {
        event->accept();
        return;
    }
    // Enter in a field has no action here: it must not press the dialog's default
    // button (the close button), which would throw away what was typed.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RetourProduitDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the 1 px border on pixel centres, so it stays sharp, and keeps it
    // inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    p.fillPath(path, Qt::white);
    p.setPen(QPen(Theme::grey300, 1));
    p.drawPath(path);
}

QCoro::Task<> RetourProduitDialog::_enregistrerRetour()
{
    // The buttons already follow isFormValid; this check also stops a call made when the form is
    // not valid.
    if (!isFormValid())
        co_return;
    // The dialog can be deleted during the await (it deletes itself on close, and its parent page
    // can go), so nothing is touched after it unless `self` still holds.
    QPointer<RetourProduitDialog> self(this);
    m_saving = true;
    // The saving state is shown before the await, so the buttons are disabled for the whole
    // request.
    refresh();
    // A product with no id is not sent: it fails at once with "Produit invalide", like a refused
    // request.
    const std::optional<qint64> id = Product::id(*m_selected);
    Kit::Attempt<QJsonObject> done;
    if (id)
        done = co_await Kit::attempt(ApiVenteService(this).retournerProduit(m_date->text(), *id, enteredQuantity()));
    else
        done.failure = QStringLiteral("Produit invalide");
    // The dialog is gone: no toast, and no member is touched.
    if (!self)
        co_return;
    // Cleared before accept and refresh: a failure must enable the buttons again, and reject
    // refuses while it is still true.
    m_saving = false;
    const QString failure = done.failure;
    const bool unknown = done.unknown;
    if (done.ok()) {
        showAppToast(QStringLiteral("Produit retourné avec succès"), true);
        // Accepting makes the page reload the history and the products.
        accept();
        co_return;
    }
    // The outcome is unknown (done.unknown), for example when no reply came. Keeping the dialog
    // open could lead to the same return being sent twice, so it closes and the reload shows
    // whether the return was recorded.
    if (unknown) {
        // The return may be recorded: the dialog closes on the history read again.
        showAppToast(failure, false);
        accept();
        co_return;
    }
    // A plain refusal: the snack bar is shown on the dialog, which stays open with what was typed
    // so the return can be sent again.
    showSnackBar(this, failure, true);
    refresh();
}

// -------------------------------------------------------------- the page

RetourProduitPage::RetourProduitPage(QWidget *parent)
    : QWidget(parent)
    , m_api(this)
{
    setObjectName(QStringLiteral("retourProduitPage"));
    Kit::PageScrollLook pageLook;
    pageLook.margin = 24;
    // Kit::scrollingPage gives the column that the cards are stacked in, with a 24 px margin.
    QVBoxLayout *col = Kit::scrollingPage(this, pageLook);
    col->addWidget(
        Kit::_cardBread(Kit::breadTitle(Icons::Icon::Refresh, QStringLiteral("Retour des produits"),
                                        QStringLiteral("Gérez les retours de produits vers vos fournisseurs")),
                        Kit::Banner::BrandToDark));
    col->addSpacing(10);
    col->addWidget(buildFilterCard());
    col->addWidget(buildHistoryCard());
    col->addStretch(1);

    // Both ends of the filter start at today, so the first load asks for today's returns.
    m_debut->setText(todayText());
    m_fin->setText(todayText());
    // Both loads start here without waiting for each other; each one finishes on its own.
    _chargerProduits();
    chargerRetours();
}

QWidget *RetourProduitPage::buildFilterCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(iconCardTitle(Icons::Icon::Calendar, QStringLiteral("Filtrer les retours")));

    m_filterRow = new QWidget(body);
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight, m_filterRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Builds one read-only date field at 220 px. The width is the wide layout's; layoutFilters
    // drops it on narrow pages.
    auto dateField = [this, body](const QString &name, const QString &label) {
        auto *field = new QLineEdit(body);
        field->setObjectName(name);
        Kit::_inputDecoration(field, Kit::InputLook::JournalDate, label);
        field->setReadOnly(true);
        field->setMinimumHeight(46);
        field->setFixedWidth(220);
        // Picking a date does not reload: "Rechercher" does.
        Kit::openDatePickerOnClick(field, Kit::DateTheme::DarkGreen);
        return field;
    };
    m_debut = dateField(QStringLiteral("dateDebutEdit"), QStringLiteral("Date de début"));
    m_fin = dateField(QStringLiteral("dateFinEdit"), QStringLiteral("Date de fin"));
    row->addWidget(Kit::_labeledField(m_debut, QStringLiteral("Date de début")), 0, Qt::AlignBottom);
    row->addWidget(Kit::_labeledField(m_fin, QStringLiteral("Date de fin")), 0, Qt::AlignBottom);
    m_rechercher = returnButton(QStringLiteral("Rechercher"), Theme::blue, Icons::Icon::Search,
                                QStringLiteral("rechercherButton"), body);
    // An explicit search passes true: a failure then replaces the rows even if they were for the
    // same dates.
    connect(m_rechercher, &QPushButton::clicked, this, [this] { chargerRetours(true); });
    row->addWidget(m_rechercher, 0, Qt::AlignBottom);
    m_retourner = returnButton(QStringLiteral("Retourner un produit"), Theme::brand, Icons::Icon::Refresh,
                               QStringLiteral("retournerButton"), body);
    connect(m_retourner, &QPushButton::clicked, this, &RetourProduitPage::_ouvrirDialog);
    row->addWidget(m_retourner, 0, Qt::AlignBottom);
    row->addStretch(1);
    col->addWidget(m_filterRow);
    return Kit::_card(body, Kit::Card::Raised);
}

QWidget *RetourProduitPage::buildHistoryCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_count = new Kit::AmountChip(QString(), Theme::darkGreen, body);
    m_count->setObjectName(QStringLiteral("countChip"));
    col->addWidget(iconCardTitle(Icons::Icon::Clock, QStringLiteral("Historique des retours"), m_count));

    // One stacked area with the skeleton, the empty state, the failure and the table; showRows
    // picks the page and sets the area's height.
    m_area = new QStackedWidget(body);
    m_skeleton = Kit::_buildShimmer(Kit::Skeleton::ReturnsTable);
    m_skeleton->setObjectName(QStringLiteral("returnsSkeleton"));
    m_area->addWidget(m_skeleton);
    m_empty = Kit::_buildEmptyState(Icons::Icon::Refresh, Theme::textGrey,
                                    QStringLiteral("Aucun retour trouvé sur cette période"), QString());
    m_empty->setObjectName(QStringLiteral("returnsEmptyState"));
    m_area->addWidget(m_empty);
    // The failure's retry reloads the same way as "Rechercher".
    m_failure = new Kit::FailureState([this] { chargerRetours(true); }, m_area);
    m_area->addWidget(m_failure);

    // The cells read the returns shown; the rows only count them.
    QPointer<RetourProduitPage> self(this);
    // Returns null once the page is gone or when the index is past the current list, and the cell
    // is then left blank.
    auto retourAt = [self](int index) -> const RetourProduit * {
        return self && index < self->m_retours.size() ? &self->m_retours.at(index) : nullptr;
    };
    // Turns an accessor into a cell function with its own font size, weight and colour, so each
    // text column is one line.
    auto text = [retourAt](std::function<QString(const RetourProduit &)> of, qreal size = 13.5,
                           int weight = QFont::Normal, QColor colour = Theme::textDark) {
        return [retourAt, of = std::move(of), size, weight, colour](const Kit::ListRow &r) {
            const RetourProduit *ret = retourAt(r.index);
            return Kit::ListCell(ret ? of(*ret) : QString(), colour, weight, size);
        };
    };
    const QList<Kit::ListColumn> columns{
        Kit::ListColumn::cellColumn(QStringLiteral("N°"), 0,
                                    [](const Kit::ListRow &r) {
                                        // The first column shows the table's own row number, not a
                                        // field of the return.
                                        return Kit::ListCell(QString::number(r.number), Theme::textGrey, QFont::Normal,
                                                             13);
                                    }),
        Kit::ListColumn::widgetColumn(QStringLiteral("GÉRANT"), 0,
                                      [retourAt](const Kit::ListRow &r) -> QWidget * {
                                          const RetourProduit *ret = retourAt(r.index);
                                          return ret ? managerCell(*ret) : nullptr;
                                      }),
        Kit::ListColumn::cellColumn(QStringLiteral("DATE"), 0,
                                    text([](const RetourProduit &ret) { return ret.createdAt().left(10); }, 13)),
        Kit::ListColumn::cellColumn(
            QStringLiteral("DÉSIGNATION"), 0,
            text([](const RetourProduit &ret) { return ret.designation(); }, 13.5, QFont::Medium)),
        Kit::ListColumn::cellColumn(QStringLiteral("QTÉ"), 0,
                                    text([](const RetourProduit &ret) { return QString::number(ret.quantite()); })),
        Kit::ListColumn::cellColumn(QStringLiteral("PRIX"), 0,
                                    text([](const RetourProduit &ret) { return plainWhole(ret.prixCession()); })),
        Kit::ListColumn::cellColumn(QStringLiteral("MONTANT"), 0,
                                    text([](const RetourProduit &ret) { return plainWhole(ret.montant()); }, 13.5,
                                         QFont::Bold, Theme::darkGreen)),
    };
    Kit::TableLook look;
    look.rowHeight = kReturnRowHeight;
    // The border is drawn over the heading's first line and keeps 2 px of white under the rows.
    look.headerHeight = 45;
    look.roomBelow = 3;
    look.tint.reset();
    // First, third, ... rows white; the others light grey.
    look.rowFill = [](int row) { return row % 2 == 1 ? Theme::grey100 : QColor(Qt::white); };
    look.headerFill = Theme::grey100;
    look.headerText = Theme::textGrey;
    look.headerFontSize = 12;
    look.headerLetterSpacing = 0;
    look.line = QColor();
    look.border = Theme::grey200;
    look.radius = 10;
    look.cellPadding = kItemPadding;
    // Column index 3 is DÉSIGNATION (N° is 0).
    look.nameColumn = 3;
    m_table = new Kit::RecordTable(columns, look, body);
    m_table->setObjectName(QStringLiteral("retoursTable"));
    // Its height follows its rows and, once laid out at its width, the scroll bar.
    m_table->installEventFilter(this);
    m_area->addWidget(m_table);
    col->addWidget(m_area);
    m_unreadableNote = Kit::unreadableNote(body);
    col->addWidget(m_unreadableNote);
    // The first call, with no rows and not yet loading: the area shows the empty state until
    // chargerRetours takes over.
    showRows();
    return Kit::_card(body, Kit::Card::Raised);
}

void RetourProduitPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The filter row switches between row and column as the page's width crosses 600 px.
    layoutFilters();
}

bool RetourProduitPage::eventFilter(QObject *watched, QEvent *event)
{
    // The history is as high as the table: no gap under it, no bottom row cut.
    if (watched == m_table && event->type() == QEvent::Resize && m_area->currentWidget() == m_table)
        m_area->setFixedHeight(m_table->height());
    return QWidget::eventFilter(watched, event);
}

void RetourProduitPage::layoutFilters()
{
    // The cast holds because buildFilterCard gives m_filterRow a QBoxLayout.
    auto *row = static_cast<QBoxLayout *>(m_filterRow->layout());
    // Below 600 px the dates and buttons stack and the date fields stretch to the full width;
    // otherwise they go back to 220 px.
    const bool compact = width() < 600;
    row->setDirection(compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (QLineEdit *f : {m_debut, m_fin}) {
        if (compact) {
            f->setMinimumWidth(0);
            f->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            f->setFixedWidth(220);
        }
    }
}

void RetourProduitPage::showRows()
{
    // The order of precedence is loading, then failure, then empty, then table. Each page fixes
    // the area at its own height, so the card shrinks and grows with what it shows.
    const bool hasRows = !m_retours.isEmpty();
    m_count->setText(countText(int(m_retours.size())));
    // The count chip stays hidden during a load, even when old rows are still in m_retours.
    m_count->setVisible(!m_loading && hasRows);
    // What the list left out is said under the rows it stands for, never over a failure.
    Kit::showUnreadable(m_unreadableNote, m_loading || !m_failureText.isEmpty() ? 0 : m_unreadable);
    if (m_loading) {
        m_area->setCurrentWidget(m_skeleton);
        m_area->setFixedHeight(m_skeleton->sizeHint().height());
        return;
    }
    if (!m_failureText.isEmpty()) {
        m_area->setCurrentWidget(m_failure);
        m_area->setFixedHeight(m_failure->sizeHint().height());
        return;
    }
    if (!hasRows) {
        m_area->setCurrentWidget(m_empty);
        m_area->setFixedHeight(m_empty->sizeHint().height());
        return;
    }
    // The table only receives as many empty objects as there are returns; the column functions
    // read the real data from m_retours by row index.
    m_table->setRows(QList<QJsonObject>(m_retours.size()));
    m_area->setCurrentWidget(m_table);
    // Fixed at the table's current height; eventFilter follows its later resizes.
    m_area->setFixedHeight(m_table->height());
}

QCoro::Task<> RetourProduitPage::chargerRetours(bool clearOnFailure)
{
    QPointer<RetourProduitPage> self(this);
    // The dates are read when the request is sent, so the rows are recorded against the period
    // they were asked for, even if the fields change meanwhile.
    const QString debut = m_debut->text();
    const QString fin = m_fin->text();
    // Each call takes the next serial. For example, two quick searches get 1 and 2, and the reply
    // for 1 is dropped if it arrives after 2 was sent.
    const quint64 serial = ++m_loadsSent;
    m_loading = true;
    // The skeleton replaces the rows while the load runs.
    showRows();
    std::optional<ApiVenteService::Retours> loaded;
    QString failure;
    try {
        loaded = co_await m_api.listeRetours(debut, fin);
    } catch (const std::exception &e) {
        // The page may be gone, and then nothing is logged.
        if (self)
            qDebug().noquote() << QString::fromUtf8(e.what());
        failure = Kit::failureText(e);
    }
    // A later load was sent: its reply is the one that counts.
    if (!self || serial != m_loadsSent)
        co_return;
    m_loading = false;
    // A good reply replaces the rows and the unreadable count, clears any failure, and records the
    // dates shown.
    if (loaded) {
        m_retours = loaded->list;
        m_unreadable = loaded->unreadable;
        m_shownDebut = debut;
        m_shownFin = fin;
        m_failureText.clear();
    } else if (Kit::failureReplacesRows(!clearOnFailure && m_failureText.isEmpty() && m_shownDebut &&
                                            *m_shownDebut == debut && m_shownFin == fin,
                                        failure)) {
        // Rows of another period must not stand under these dates.
        m_retours.clear();
        m_unreadable = 0;
        m_shownDebut.reset();
        m_shownFin.clear();
        m_failureText = failure;
        m_failure->setText(failure);
    }
    showRows();
}

QCoro::Task<> RetourProduitPage::_chargerProduits()
{
    QPointer<RetourProduitPage> self(this);
    try {
        // The products feed the dialog's search; the returns list does not depend on them.
        const QJsonArray reply = co_await m_api.produitsRetournables();
        if (!self)
            co_return;
        // The service keeps the readable products alone.
        QList<QJsonObject> produits;
        for (const QJsonValue &v : reply)
            produits.append(v.toObject());
        // Replaced only when the load succeeds; a failed load leaves the previous list in place.
        m_produits = produits;
    } catch (const std::exception &e) {
        // The dialog offers the products of the last good load; the failure is said.
        if (self)
            Kit::choiceListFailed(e);
    }
}

void RetourProduitPage::_ouvrirDialog()
{
    // The dialog keeps its own list from the time it was opened; a later reload assigns a new
    // m_produits and does not reach a dialog that is already open.
    auto *dialog = new RetourProduitDialog(m_produits, this);
    // Accepted covers both a saved return and an unknown outcome; in both cases the history and
    // the stocks are read again.
    connect(dialog, &QDialog::accepted, this, [this] {
        chargerRetours();
        _chargerProduits();
    });
    // Sized first, so the dialog's final width is known before it is placed: centred on the window
    // horizontally and 60 px below its top.
    dialog->adjustSize();
    if (QWidget *w = window()) {
        const QPoint topCentre = w->mapToGlobal(QPoint(w->width() / 2, 0));
        dialog->move(topCentre.x() - dialog->width() / 2, topCentre.y() + 60);
    }
    // open() shows the dialog window-modal and returns at once; the result arrives through
    // `accepted`.
    dialog->open();
}
