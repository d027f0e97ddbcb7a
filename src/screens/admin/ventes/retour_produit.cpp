#include "screens/admin/ventes/retour_produit.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/amounts.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/badge_delegate.h"
#include "core/widgets/kit/column_fit.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/lazy_cells.h"
#include "core/widgets/kit/remote_avatar.h"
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
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// A whole number with no grouping and no decimals (the returns' PRIX and MONTANT).
QString plainWhole(double value)
{
    return QString::number(Format::roundHalfAway(value));
}

QPushButton *filledButton(const QString &label, const QColor &colour, Icons::Icon icon, const QString &name,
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

QWidget *cardTitle(Icons::Icon icon, const QString &title, QWidget *trailing = nullptr)
{
    Kit::CardHeadingLook look;
    look.iconColour = Theme::darkGreen;
    look.below = 14;
    return Kit::cardHeading(icon, title, look, trailing);
}

// The "GÉRANT" cell: a round avatar, the name in bold and the staff number below.
constexpr int kItemPadding = 12;

QWidget *managerCell(const RetourProduit &r, const QColor &background)
{
    auto *cell = new QWidget;
    cell->setObjectName(QStringLiteral("gerantCell"));
    cell->setAutoFillBackground(true);
    QPalette pal = cell->palette();
    pal.setColor(QPalette::Window, background);
    cell->setPalette(pal);
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(12, 4, 12, 4);
    h->setSpacing(10);
    Kit::RemoteAvatar::Look look;
    look.size = 36;
    look.pictureInset = 0;
    look.iconInset = 9;
    look.fill = QColor(0x0D, 0xAA, 0x1F, 0x22);
    look.icon = Theme::darkGreen;
    look.placeholderUntilShown = true;
    auto *avatar = new Kit::RemoteAvatar(look, cell);
    avatar->setObjectName(QStringLiteral("avatarView"));
    avatar->setSource(r.avatar().isEmpty() ? std::nullopt : std::optional<QString>(Sidebar::avatarUrl(r.avatar())));
    h->addWidget(avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(Kit::plainLabel(r.nom(), Theme::font(13, QFont::Bold), Theme::textDark, cell));
    names->addWidget(Kit::plainLabel(r.matricule(), Theme::font(11), Theme::textGrey, cell));
    h->addLayout(names);
    h->addStretch(1);
    return cell;
}

// The dialog's option rows: a medicine icon, the name, "Prix : " and the price as a
// whole number, the stock badge as sent.
void paintReturnOption(QPainter &p, const QRect &r, const Kit::AutocompleteField::Option &option, int index,
                       bool highlighted)
{
    if (highlighted)
        p.fillRect(r, Kit::readOnlyFill);
    else if (index % 2 == 1)
        p.fillRect(r, QColor(0xFA, 0xFB, 0xFC));
    p.setPen(QPen(Theme::grey200, 1));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    const QJsonObject product = option.record.toJsonObject();
    const int sep = int(option.text.indexOf(QStringLiteral(" - ")));
    const QString name = sep < 0 ? option.text : option.text.left(sep);
    const QString pricePart = sep < 0 ? QString() : option.text.mid(sep + 3);
    bool whole = false;
    const qint64 price = pricePart.toLongLong(&whole);
    const QString stock = Format::quantityText(product.value(QStringLiteral("quantite")));

    p.setRenderHint(QPainter::Antialiasing);
    const QRect icon(r.left() + 12, r.center().y() - 15, 30, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x09, 0x8A, 0x18, 0x1F));
    p.drawRoundedRect(icon, 8, 8);
    p.drawPixmap(icon.adjusted(6, 6, -6, -6), Icons::pixmap(Icons::Icon::Inventory, Theme::darkGreen, 18));

    const QFont badgeFont = Theme::font(12, QFont::DemiBold);
    const int badgeW = QFontMetrics(badgeFont).horizontalAdvance(stock) + 20;
    const QRect badge(r.right() - 12 - badgeW, r.center().y() - 11, badgeW, 22);
    const QRect text(icon.right() + 12, r.top() + 6, badge.left() - icon.right() - 24, r.height() - 12);
    p.setPen(highlighted ? Theme::darkGreen : Theme::textDark);
    p.setFont(Theme::font(13.5, QFont::DemiBold));
    const QRect top(text.left(), text.top(), text.width(), text.height() / 2);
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
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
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
    m_picked =
        m_search->addAction(Icons::icon(Icons::Icon::CheckCircle, Theme::brand, 18), QLineEdit::TrailingPosition);
    m_picked->setObjectName(QStringLiteral("pickedAction"));
    m_picked->setVisible(false);
    m_search->setPopupWidth(560);
    m_search->setPopupMaxHeight(260);
    m_search->setRowHeight(56);
    m_search->setRowPainter(&paintReturnOption);
    QList<Kit::AutocompleteField::Option> options;
    for (const QJsonObject &p : m_produits)
        options.append(Kit::AutocompleteField::Option{Product::optionText(p), QVariant(p)});
    m_search->setSource(options);
    connect(m_search, &Kit::AutocompleteField::picked, this,
            [this](const QString &, const QVariant &record) { selectProduct(record.toJsonObject()); });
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
    m_date->setReadOnly(true);
    m_date->setText(today());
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
    connect(m_quantite, &QLineEdit::textChanged, this, &RetourProduitDialog::refresh);
    auto *qteBox = new QWidget(this);
    auto *qteCol = new QVBoxLayout(qteBox);
    qteCol->setContentsMargins(0, 0, 0, 0);
    qteCol->setSpacing(4);
    qteCol->addWidget(floatingLabelled(m_quantite, QStringLiteral("Quantité à retourner")));
    m_dispo = Kit::plainLabel(QString(), Theme::font(12, QFont::DemiBold), Theme::textGrey, qteBox);
    m_dispo->setObjectName(QStringLiteral("dispoLabel"));
    qteCol->addWidget(m_dispo);
    m_quantiteError = Kit::plainLabel(QString(), Theme::font(12, QFont::DemiBold), Theme::danger, qteBox);
    m_quantiteError->setObjectName(QStringLiteral("quantiteErrorLabel"));
    m_quantiteError->setWordWrap(true);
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
    connect(m_enregistrer, &QPushButton::clicked, this, [this] { _enregistrerRetour(); });
    foot->addWidget(m_enregistrer);
    col->addLayout(foot);
    refresh();
}

qint64 RetourProduitDialog::enteredQuantity() const
{
    return Kit::readNumberField(m_quantite).value;
}

qint64 RetourProduitDialog::availableStock() const
{
    if (!m_selected)
        return 0;
    return Format::readCount(m_selected->value(QStringLiteral("quantite")));
}

bool RetourProduitDialog::isOverStock() const
{
    return m_selected && Format::readTypedQuantity(m_quantite->text()).value > availableStock();
}

bool RetourProduitDialog::isFormValid() const
{
    return m_selected && Kit::readNumberField(m_quantite).hasValue() && !m_saving;
}

QString RetourProduitDialog::overStockText(qint64 stock)
{
    return QStringLiteral("Quantité supérieure au stock disponible (%1)").arg(stock);
}

void RetourProduitDialog::selectProduct(const QJsonObject &product)
{
    m_selected = product;
    // The stock bounds the quantity: above it the field is refused and nothing is sent.
    Kit::QuantityBounds bounds;
    bounds.max = availableStock();
    bounds.overText = overStockText(bounds.max);
    Kit::setQuantityBounds(m_quantite, bounds);
    m_quantite->setText(QStringLiteral("1"));
    m_quantite->selectAll();
    m_quantite->setFocus(Qt::OtherFocusReason);
    refresh();
}

void RetourProduitDialog::dropProduct()
{
    m_selected.reset();
    Kit::setQuantityBounds(m_quantite, Kit::QuantityBounds());
    if (m_search->text().isEmpty())
        m_quantite->clear();
    refresh();
}

void RetourProduitDialog::refresh()
{
    m_dispo->setText(m_selected ? QStringLiteral("/ ") + QString::number(availableStock()) + QStringLiteral(" dispo.")
                                : QString());
    m_dispo->setVisible(m_selected.has_value());
    m_picked->setVisible(m_selected.has_value());
    // A refused quantity (over the stock included) says why, and cannot be saved.
    const Format::Typed quantite = Kit::readNumberField(m_quantite);
    m_quantiteError->setText(quantite.refusal);
    m_quantiteError->setVisible(quantite.isRefused());
    m_enregistrer->setEnabled(isFormValid());
    m_enregistrer->setText(m_saving ? QStringLiteral("Enregistrement...") : QStringLiteral("Enregistrer"));
    m_annuler->setEnabled(!m_saving);
    m_close->setEnabled(!m_saving);
}

void RetourProduitDialog::reject()
{
    if (m_saving)
        return;
    QDialog::reject();
}

void RetourProduitDialog::keyPressEvent(QKeyEvent *event)
{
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
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    p.fillPath(path, Qt::white);
    p.setPen(QPen(Theme::grey300, 1));
    p.drawPath(path);
}

QCoro::Task<> RetourProduitDialog::_enregistrerRetour()
{
    if (!isFormValid())
        co_return;
    QPointer<RetourProduitDialog> self(this);
    m_saving = true;
    refresh();
    QString failure;
    bool unknown = false;
    try {
        const std::optional<qint64> id = Product::id(*m_selected);
        if (!id)
            throw ApiError(QStringLiteral("Produit invalide"), ApiError::Kind::Type);
        co_await ApiVenteService(this).retournerProduit(m_date->text(), *id, enteredQuantity());
    } catch (const ApiError &e) {
        failure = e.message();
        unknown = e.isUnknownOutcome();
    } catch (const std::exception &e) {
        failure = ApiError::stripPrefix(QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    m_saving = false;
    if (failure.isNull()) {
        showAppToast(QStringLiteral("Produit retourné avec succès"), true);
        accept();
        co_return;
    }
    if (unknown) {
        // The return may be recorded: the dialog closes on the history read again.
        showAppToast(failure, false);
        accept();
        co_return;
    }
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
    QVBoxLayout *col = Kit::scrollingPage(this, pageLook);
    col->addWidget(
        Kit::_cardBread(Kit::breadTitle(Icons::Icon::Refresh, QStringLiteral("Retour des produits"),
                                        QStringLiteral("Gérez les retours de produits vers vos fournisseurs")),
                        Kit::Banner::BrandToDark));
    col->addSpacing(10);
    col->addWidget(buildFilterCard());
    col->addWidget(buildHistoryCard());
    col->addStretch(1);

    m_debut->setText(today());
    m_fin->setText(today());
    _chargerProduits();
    chargerRetours();
}

QWidget *RetourProduitPage::buildFilterCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(cardTitle(Icons::Icon::Calendar, QStringLiteral("Filtrer les retours")));

    m_filterRow = new QWidget(body);
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight, m_filterRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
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
    m_rechercher = filledButton(QStringLiteral("Rechercher"), Theme::blue, Icons::Icon::Search,
                                QStringLiteral("rechercherButton"), body);
    connect(m_rechercher, &QPushButton::clicked, this, [this] { chargerRetours(true); });
    row->addWidget(m_rechercher, 0, Qt::AlignBottom);
    m_retourner = filledButton(QStringLiteral("Retourner un produit"), Theme::brand, Icons::Icon::Refresh,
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
    col->addWidget(cardTitle(Icons::Icon::Clock, QStringLiteral("Historique des retours"), m_count));

    m_area = new QStackedWidget(body);
    m_skeleton = Kit::_buildShimmer(Kit::Skeleton::ReturnsTable);
    m_skeleton->setObjectName(QStringLiteral("returnsSkeleton"));
    m_area->addWidget(m_skeleton);
    m_empty = Kit::_buildEmptyState(Icons::Icon::Refresh, Theme::textGrey,
                                    QStringLiteral("Aucun retour trouvé sur cette période"), QString());
    m_empty->setObjectName(QStringLiteral("returnsEmptyState"));
    m_area->addWidget(m_empty);
    m_failure = new Kit::FailureState([this] { chargerRetours(true); }, m_area);
    m_area->addWidget(m_failure);

    m_table = new QTableWidget(0, 7, body);
    m_cells = new Kit::LazyCellWidgets(m_table);
    m_table->setObjectName(QStringLiteral("retoursTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("N°"), QStringLiteral("GÉRANT"), QStringLiteral("DATE"),
                                        QStringLiteral("DÉSIGNATION"), QStringLiteral("QTÉ"), QStringLiteral("PRIX"),
                                        QStringLiteral("MONTANT")});
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(56);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView *head = m_table->horizontalHeader();
    head->setHighlightSections(false);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    head->setFixedHeight(44);
    head->setMinimumSectionSize(40);
    m_table->setStyleSheet(
        QStringLiteral("QTableWidget { border: 1px solid %1; border-radius: 10px; background: white; }"
                       "QHeaderView::section { background: %2; color: %3; border: none; padding: 0 12px;"
                       " font-weight: 700; font-size: 12px; }")
            .arg(Theme::rgba(Theme::grey200), Theme::rgba(Theme::grey100), Theme::rgba(Theme::textGrey)));
    // The cells' text starts where their heading's does: the delegate pads them
    // (a style sheet's item padding is dropped without an item border).
    m_table->setItemDelegate(new Kit::RowCellDelegate(QColor(), kItemPadding, m_table));
    m_area->addWidget(m_table);
    Kit::Columns::keepFitted(m_table, 3);
    col->addWidget(m_area);
    showRows();
    return Kit::_card(body, Kit::Card::Raised);
}

void RetourProduitPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFilters();
}

void RetourProduitPage::layoutFilters()
{
    auto *row = static_cast<QBoxLayout *>(m_filterRow->layout());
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
    const bool hasRows = !m_retours.isEmpty();
    m_count->setText(countText(int(m_retours.size())));
    m_count->setVisible(!m_loading && hasRows);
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
    m_table->clearContents();
    m_table->setRowCount(int(m_retours.size()));
    for (int r = 0; r < m_retours.size(); ++r) {
        const RetourProduit &ret = m_retours.at(r);
        // First, third, ... rows white; the others light grey.
        const QColor background = r % 2 == 1 ? Theme::grey100 : QColor(Qt::white);
        auto cell = [&](int column, const QString &text, const QFont &font, const QColor &colour) {
            auto *item = new QTableWidgetItem(text);
            item->setFont(font);
            item->setForeground(colour);
            item->setBackground(background);
            m_table->setItem(r, column, item);
        };
        cell(0, QString::number(r + 1), Theme::font(13), Theme::textGrey);
        cell(1, QString(), Theme::font(13), Theme::textDark);
        cell(2, ret.createdAt().left(10), Theme::font(13), Theme::textDark);
        cell(3, ret.designation(), Theme::font(13.5, QFont::Medium), Theme::textDark);
        cell(4, QString::number(ret.quantite()), Theme::font(13.5), Theme::textDark);
        cell(5, plainWhole(ret.prixCession()), Theme::font(13.5), Theme::textDark);
        cell(6, plainWhole(ret.montant()), Theme::font(13.5, QFont::Bold), Theme::darkGreen);
    }
    const QList<RetourProduit> retours = m_retours;
    m_cells->reset(int(retours.size()), {1}, [retours](int r, int) -> QWidget * {
        return managerCell(retours.at(r), r % 2 == 1 ? Theme::grey100 : QColor(Qt::white));
    });
    // The first rows' manager cells are made: the kit's column rule measures them.
    Kit::Columns::fit(m_table, 3);
    m_table->setFixedHeight(m_table->horizontalHeader()->height() + int(m_retours.size()) * 56 + 4);
    m_area->setCurrentWidget(m_table);
    m_area->setFixedHeight(m_table->height());
}

QCoro::Task<> RetourProduitPage::chargerRetours(bool clearOnFailure)
{
    QPointer<RetourProduitPage> self(this);
    const QString debut = m_debut->text();
    const QString fin = m_fin->text();
    const quint64 serial = ++m_loadsSent;
    m_loading = true;
    showRows();
    std::optional<QList<RetourProduit>> loaded;
    QString failure;
    try {
        loaded = co_await m_api.listeRetours(debut, fin);
    } catch (const std::exception &e) {
        if (self)
            qDebug().noquote() << QString::fromUtf8(e.what());
        failure = Kit::failureText(e);
    }
    // A later load was sent: its reply is the one that counts.
    if (!self || serial != m_loadsSent)
        co_return;
    m_loading = false;
    if (loaded) {
        m_retours = *loaded;
        m_shownDebut = debut;
        m_shownFin = fin;
        m_failureText.clear();
    } else if (Kit::failureReplacesRows(!clearOnFailure && m_failureText.isEmpty() && m_shownDebut &&
                                            *m_shownDebut == debut && m_shownFin == fin,
                                        failure)) {
        // Rows of another period must not stand under these dates.
        m_retours.clear();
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
        const QJsonArray reply = co_await m_api.produitsRetournables();
        if (!self)
            co_return;
        QList<QJsonObject> produits;
        for (const QJsonValue &v : reply)
            if (const QJsonObject product = v.toObject(); Format::hasRowKey(product))
                produits.append(product);
        m_produits = produits;
    } catch (const std::exception &) {
        // The dialog offers the products of the last good load.
    }
}

void RetourProduitPage::_ouvrirDialog()
{
    auto *dialog = new RetourProduitDialog(m_produits, this);
    m_dialog = dialog;
    connect(dialog, &QDialog::accepted, this, [this] {
        chargerRetours();
        _chargerProduits();
    });
    dialog->adjustSize();
    if (QWidget *w = window()) {
        const QPoint topCentre = w->mapToGlobal(QPoint(w->width() / 2, 0));
        dialog->move(topCentre.x() - dialog->width() / 2, topCentre.y() + 60);
    }
    dialog->open();
}
