#include "screens/admin/ventes/sale_cart.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/http.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/badge_delegate.h"
#include "core/widgets/kit/column_fit.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/lazy_cells.h"
#include "core/widgets/kit/page_kit.h"
#include "core/widgets/kit/request_step.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "services/api_ventes.h"
#include "services/sale_receipt.h"

#include <QDebug>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString key(const char *k)
{
    return QString::fromLatin1(k);
}

enum Column { ColNo, ColProduit, ColPrix, ColQte, ColTotal, ColAction, ColumnCount };

constexpr int kRowHeight = 52;
constexpr int kShownLines = 50;

QPushButton *smallButton(const QString &label, const QColor &colour, const QString &objectName)
{
    QPushButton *b = Kit::_actionButton(label, colour, nullptr, Kit::ActionSize::Compact);
    b->setObjectName(objectName);
    return b;
}

QWidget *buildEmptyState()
{
    Kit::EmptyStateLook look;
    look.iconSize = 40;
    look.discSize = 88;
    look.discColour = Theme::grey200;
    look.titleSize = 18;
    look.titleWeight = QFont::Bold;
    look.titleGap = 6;
    look.hintSize = 13.5;
    look.hintMaxWidth = 320;
    look.margin = 36;
    QWidget *box = Kit::_buildEmptyState(
        Icons::Icon::Cart, Theme::textGrey, SaleCartCard::emptyTitle(),
        QStringLiteral("Ajoutez un ou plusieurs médicaments au panier afin de finaliser la vente."), look);
    box->setObjectName(QStringLiteral("cartEmptyState"));
    box->findChild<QLabel *>(QStringLiteral("emptyTitleLabel"))->setObjectName(QStringLiteral("cartEmptyTitleLabel"));
    QLabel *hint = box->findChild<QLabel *>(QStringLiteral("emptyHintLabel"));
    hint->setObjectName(QStringLiteral("cartEmptyHintLabel"));
    // A wrapped label would otherwise take the narrow width of its own size hint.
    hint->setMinimumWidth(qMin(look.hintMaxWidth, hint->fontMetrics().horizontalAdvance(hint->text()) + 2));
    hint->setMinimumHeight(hint->heightForWidth(hint->minimumWidth()));
    return box;
}

} // namespace

// ------------------------------------------------------------------ CartLine

qint64 CartLine::id() const
{
    return Format::readCount(record.value(key("id")));
}
qint64 CartLine::produitId() const
{
    return Format::readCount(record.value(key("produit_id")));
}
qint64 CartLine::quantite() const
{
    return Format::readQuantity(record.value(key("quantite")));
}
double CartLine::prixPublic() const
{
    return Format::readAmount(record.value(key("prix_public")));
}

QString CartLine::designation() const
{
    return Format::text(record.value(key("produit")).toObject().value(key("designation")));
}

QList<CartLine> CartLine::fromReply(const QJsonArray &reply)
{
    // A line without its id is no line (it could be neither changed nor removed).
    QList<CartLine> out;
    for (const QJsonObject &record : Format::rowRecords(reply))
        out.append(CartLine{record});
    return out;
}

double totalGeneral(const QList<CartLine> &lines)
{
    double total = 0;
    for (const CartLine &line : lines)
        total += line.total();
    return total;
}

QString saleRefusal(const QList<CartLine> &lines, double remise)
{
    if (lines.isEmpty())
        return SaleCartCard::emptyTitle();
    if (remise > totalGeneral(lines))
        return QStringLiteral("La remise ne peut pas dépasser le total");
    return QString();
}

// -------------------------------------------------------------- SaleCartCard

QString SaleCartCard::refusal(double remise) const
{
    if (m_failure && m_failure->isShown())
        return m_failure->text();
    return saleRefusal(m_lines, remise);
}

QString SaleCartCard::totalText(double total)
{
    return Format::money(total) + QStringLiteral(" GNF");
}

SaleCartCard::SaleCartCard(QWidget *parent)
    : SaleCartCard(Options(), parent)
{
}

SaleCartCard::SaleCartCard(const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    setObjectName(QStringLiteral("saleCartCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *basket = new QLabel(content);
    basket->setPixmap(Icons::pixmap(Icons::Icon::Cart, Theme::brand, 22));
    header->addWidget(basket);
    QLabel *title =
        Kit::plainLabel(QStringLiteral("Panier de vente"), Theme::font(15, QFont::Bold), Theme::textDark, content);
    title->setObjectName(QStringLiteral("cartTitleLabel"));
    header->addWidget(title);
    header->addStretch(1);
    col->addLayout(header);
    col->addSpacing(16);

    m_table = new QTableWidget(0, ColumnCount, content);
    m_table->setObjectName(QStringLiteral("cartTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("NO"), QStringLiteral("PRODUIT"), QStringLiteral("PRIX"),
                                        QStringLiteral("QTÉ"), QStringLiteral("TOTAL"), QStringLiteral("ACTION")});
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A cart longer than the table shows scrolls inside it: lines get their buttons as they come into view.
    m_cells = new Kit::LazyCellWidgets(m_table);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every cell paints its row's tint and rule, the quantity badge too.
    m_table->setItemDelegate(new Kit::RowCellDelegate(Theme::grey200, 12, m_table));
    m_table->setItemDelegateForColumn(ColQte, new Kit::BadgeDelegate(m_table, false, Theme::grey200));
    QHeaderView *head = m_table->horizontalHeader();
    head->setHighlightSections(false);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    head->setMinimumSectionSize(40);
    head->setFixedHeight(44);
    m_table->setStyleSheet(
        QStringLiteral("QTableWidget { border: 1px solid %1; border-radius: 10px; background: white; }"
                       "QHeaderView::section { background: %2; color: %3; border: none; padding: 0 12px;"
                       " font-weight: 700; font-size: 12px; }")
            .arg(Theme::rgba(Theme::grey200), Theme::rgba(Theme::grey100), Theme::rgba(Theme::textGrey)));

    m_empty = buildEmptyState();
    col->addWidget(m_empty);
    m_failure = new Kit::RowsFailureState([this] { _chargerPanier(); }, content);
    col->addWidget(m_failure);
    col->addWidget(m_table);
    col->addSpacing(16);
    // The kit's column rule: contents' widths, the product's name what is left.
    Kit::Columns::keepFitted(m_table, ColProduit);

    auto *totalBox = new QFrame(content);
    totalBox->setObjectName(QStringLiteral("totalBox"));
    QColor pale = Theme::brand;
    pale.setAlphaF(0.07);
    totalBox->setStyleSheet(
        QStringLiteral("QFrame#totalBox { background: %1; border-radius: 12px; }").arg(Theme::rgba(pale)));
    auto *totalRow = new QHBoxLayout(totalBox);
    totalRow->setContentsMargins(18, 12, 18, 12);
    totalRow->setSpacing(10);
    auto *wallet = new QLabel(totalBox);
    wallet->setPixmap(Icons::pixmap(Icons::Icon::Payment, Theme::darkGreen, 22));
    totalRow->addWidget(wallet);
    totalRow->addWidget(
        Kit::plainLabel(QStringLiteral("Total Général : "), Theme::font(15, QFont::Medium), Theme::textGrey, totalBox));
    m_total = Kit::plainLabel(totalText(0), Theme::font(22, QFont::ExtraBold), Theme::darkGreen, totalBox);
    m_total->setObjectName(QStringLiteral("totalGeneralLabel"));
    totalRow->addWidget(m_total);
    auto *totalLine = new QHBoxLayout;
    totalLine->addStretch(1);
    totalLine->addWidget(totalBox);
    col->addLayout(totalLine);

    outer->addWidget(Kit::_card(content, Kit::Card::SoftOutlinedRoomy, this));
    fillTable();
}

QList<SaleReceiptLine> SaleCartCard::receiptLines() const
{
    QList<SaleReceiptLine> out;
    out.reserve(m_lines.size());
    for (const CartLine &line : m_lines)
        out.append(SaleReceiptLine{line.designation(), line.prixPublic(), line.quantite()});
    return out;
}

void SaleCartCard::setLines(QList<CartLine> lines)
{
    m_lines = std::move(lines);
    fillTable();
}

void SaleCartCard::fillTable()
{
    m_total->setText(totalText(totalGeneral()));
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(m_lines.size()));
    for (int r = 0; r < m_lines.size(); ++r) {
        const CartLine &line = m_lines.at(r);
        const QColor background = Kit::_rowColor(r, Kit::RowTint::Fafbfc);
        auto cell = [&](int column, const QString &text, const QFont &font, const QColor &colour) {
            auto *item = new QTableWidgetItem(text);
            item->setFont(font);
            item->setForeground(colour);
            item->setBackground(background);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_table->setItem(r, column, item);
        };
        cell(ColNo, QString::number(r + 1), Theme::font(13), Theme::textGrey);
        cell(ColProduit, line.designation(), Theme::font(13.5, QFont::Medium), Theme::textDark);
        cell(ColPrix, Format::fixed2(line.prixPublic()), Theme::font(13.5), Theme::textDark);
        cell(ColQte, QString::number(line.quantite()), Theme::font(12.5, QFont::Bold), Theme::darkGreen);
        cell(ColTotal, Format::fixed2(line.total()), Theme::font(13.5, QFont::Bold), Theme::textDark);
        cell(ColAction, QString(), Theme::font(12), Theme::textDark);
    }
    m_cells->reset(int(m_lines.size()), {ColAction}, [this](int r, int) { return actionsCell(r); });
    // The page scrolls, not the table, up to kShownLines lines; a longer cart scrolls
    // inside the table, so that the card (and its shadow) keeps a bounded size.
    const int rows = static_cast<int>(qMin<qsizetype>(m_lines.size(), kShownLines));
    m_table->setVerticalScrollBarPolicy(m_lines.size() > kShownLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int scrollBar = m_table->horizontalScrollBar()->isVisible() ? m_table->horizontalScrollBar()->height() : 0;
    m_table->setFixedHeight(m_table->horizontalHeader()->height() + rows * kRowHeight + scrollBar + 4);
    // Shown one at a time, so that the card takes the height of what it shows.
    showCartState();
}

void SaleCartCard::showCartState()
{
    // A cart that could not be read is not an empty cart.
    const bool failed = m_failure->isShown();
    m_empty->setVisible(!failed && m_lines.isEmpty());
    m_table->setVisible(!failed && !m_lines.isEmpty());
    // Nor has it a total: "0 GNF" would read as an empty cart's.
    m_total->parentWidget()->setVisible(!failed);
}

QWidget *SaleCartCard::actionsCell(int r)
{
    QPushButton *modifier = smallButton(QStringLiteral("Modifier"), Theme::blue, QStringLiteral("modifierButton"));
    QPushButton *supprimer = smallButton(QStringLiteral("Supprimer"), Theme::danger, QStringLiteral("supprimerButton"));
    QWidget *actions =
        Kit::rowActionsCell(Kit::_rowColor(r, Kit::RowTint::Fafbfc), {modifier, supprimer}, QMargins(10, 0, 10, 0));
    actions->setObjectName(QStringLiteral("cartActions"));
    connect(modifier, &QPushButton::clicked, this, [this, r] { _showEditModal(r); });
    connect(supprimer, &QPushButton::clicked, this, [this, r] { _supprimerDuPanier(r); });
    return actions;
}

QCoro::Task<bool> SaleCartCard::_chargerPanier()
{
    QPointer<SaleCartCard> self(this);
    const quint64 serial = ++m_loadsSent;
    try {
        const ApiReply reply =
            co_await Http::send(ApiRequest::get(QStringLiteral("paniers"), HeaderSet::AcceptToken).withOwner(this));
        if (!self)
            co_return false;
        // A later load was sent: its reply is the one that counts.
        if (serial != m_loadsSent)
            co_return false;
        if (reply.status != 200)
            throw Http::refused(reply);
        const QJsonArray lines = Http::requireArray(Http::decodeJson(reply));
        m_failure->loaded();
        setLines(CartLine::fromReply(lines));
        Q_EMIT cartLoaded();
        co_return true;
    } catch (const std::exception &e) {
        if (!self || serial != m_loadsSent)
            co_return false;
        qDebug().noquote() << QStringLiteral("Erreur chargement panier : ") + QString::fromUtf8(e.what());
        if (m_failure->failed(e))
            showCartState();
    }
    co_return false;
}

QCoro::Task<SaleCartCard::AddResult> SaleCartCard::_ajouterAuPanier(std::optional<qint64> produitId,
                                                                    QString quantiteText)
{
    if (!produitId) {
        showAppToast(QStringLiteral("Sélectionnez un produit"), false);
        co_return AddResult::Refused;
    }
    const Format::Typed typed = Format::readTypedQuantity(quantiteText);
    if (typed.isEmpty())
        co_return AddResult::Ignored;
    if (typed.isRefused()) {
        showAppToast(typed.refusal, false);
        co_return AddResult::Refused;
    }
    const qint64 quantite = typed.value;

    QPointer<SaleCartCard> self(this);
    std::optional<NoReply> noReply;
    try {
        const JsonWriter body =
            JsonWriter().add(QStringLiteral("id"), *produitId).add(QStringLiteral("quantite"), quantite);
        const WriteReply outcome = co_await Http::write(
            ApiRequest::post(QStringLiteral("paniers-store"), HeaderSet::JsonToken, body).withOwner(this),
            QStringLiteral("Produit ajouté au panier"), QStringLiteral("Erreur"));
        if (!self)
            co_return AddResult::Refused;
        showAppToast(outcome.message, outcome.ok);
        if (outcome.ok)
            co_return AddResult::Added;
    } catch (const std::exception &e) {
        noReply = NoReply::of(e);
    }
    if (self && noReply)
        co_await afterNoReply(*noReply);
    co_return AddResult::Refused;
}

void SaleCartCard::_showEditModal(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    const CartLine line = m_lines.at(row);

    auto *dialog = new Kit::ActionDialog(Kit::cartEditLook(420), this);
    dialog->setObjectName(QStringLiteral("editQuantiteDialog"));
    dialog->setWindowTitle(QStringLiteral("Modifier la quantité"));
    Kit::DialogHeader head;
    head.icon = Icons::Icon::Edit;
    head.iconColour = Theme::brand;
    head.iconSize = 22;
    head.gap = 10;
    head.title = QStringLiteral("Modifier la quantité");
    head.titleFont = Theme::font(17, QFont::Bold);
    dialog->addHeader(head);
    dialog->addSpacing(12);
    dialog->addDivider(Theme::grey200);
    dialog->addSpacing(14);
    Kit::DialogText name;
    name.text = line.designation();
    name.font = Theme::font(14, QFont::DemiBold);
    name.colour = Theme::textDark;
    name.objectName = QStringLiteral("editProduitLabel");
    dialog->addText(name);
    dialog->addSpacing(14);

    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("nouvelleQuantiteEdit"));
    Kit::_inputDecoration(field, Kit::InputLook::Sales);
    Kit::DialogField f;
    f.edit = field;
    f.row = Kit::_labeledField(field, QStringLiteral("Nouvelle quantité"));
    f.text = Format::quantityText(line.record.value(key("quantite")));
    f.rule = [](QLineEdit *edit) { Kit::quantityField(edit); };
    dialog->addField(f);
    dialog->addSpacing(22);

    Kit::DialogButtons b = Kit::cartEditButtons(QStringLiteral("Enregistrer"));
    b.spacing = 8;
    b.height = 0;
    b.cancelPadding = QStringLiteral("8px 14px");
    b.actionRadius = 8;
    b.actionPadding = QStringLiteral("9px 18px");
    dialog->setButtons(b);
    dialog->onAction([this, dialog, field, line] { enregistrerQuantite(dialog, field, line); });
    dialog->open();
}

void SaleCartCard::enregistrerQuantite(QDialog *dialog, QLineEdit *field, CartLine line)
{
    const Format::Typed quantite = Kit::readNumberField(field);
    if (!quantite.hasValue()) {
        showSnackBar(dialog, quantite.isRefused() ? quantite.refusal : Format::quantityInvalidText());
        return;
    }
    dialog->accept();
    _modifierQuantite(std::move(line), quantite.value);
}

QCoro::Task<> SaleCartCard::_modifierQuantite(CartLine line, qint64 quantite)
{
    const std::optional<qint64> id = Kit::rowIdOrRefuse(line.record.value(QStringLiteral("id")));
    if (!id)
        co_return;
    QPointer<SaleCartCard> self(this);
    std::optional<NoReply> noReply;
    try {
        const JsonWriter body =
            JsonWriter().add(QStringLiteral("quantite"), quantite).add(QStringLiteral("produit_id"), line.produitId());
        const WriteReply outcome = co_await Http::write(
            ApiRequest::put(QStringLiteral("paniers-update/%1").arg(*id), HeaderSet::JsonToken, body).withOwner(this),
            QString(), QStringLiteral("Erreur"));
        if (!self)
            co_return;
        if (!outcome.ok) {
            showAppToast(outcome.message, false);
            co_return;
        }
        if (!m_options.toastEditAfterReload) {
            showAppToast(QStringLiteral("Quantité modifiée"), true);
            co_await _chargerPanier();
            co_return;
        }
        co_await _chargerPanier();
        if (!self)
            co_return;
        showAppToast(QStringLiteral("Quantité modifiée"), true);
    } catch (const std::exception &e) {
        noReply = NoReply::of(e);
    }
    if (self && noReply)
        co_await afterNoReply(*noReply);
}

QCoro::Task<> SaleCartCard::afterNoReply(NoReply noReply)
{
    // The server may hold the change: show what it holds before the user tries again.
    showAppToast(noReply.text(QStringLiteral("Erreur réseau")), false);
    if (noReply.unknown)
        co_await _chargerPanier();
}

void SaleCartCard::_supprimerDuPanier(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    const CartLine line = m_lines.at(row);
    Kit::ConfirmOptions options;
    options.question =
        QStringLiteral("Voulez-vous vraiment supprimer ") + line.designation() + QStringLiteral(" du panier ?");
    options.detail.clear();
    QPointer<SaleCartCard> self(this);
    Kit::_confirmDelete(this, options, [self, line] {
        if (self)
            self->_deleteProduit(line);
    });
}

QCoro::Task<> SaleCartCard::_deleteProduit(CartLine line)
{
    const std::optional<qint64> id = Kit::rowIdOrRefuse(line.record.value(QStringLiteral("id")));
    if (!id)
        co_return;
    QPointer<SaleCartCard> self(this);
    bool unknown = false;
    const std::optional<QString> message =
        co_await Kit::requestOrToast(this, ApiVenteService(this).deletePaniers(*id), &unknown);
    if (!self)
        co_return;
    if (message)
        showAppToast(*message, true);
    if (message || unknown)
        co_await _chargerPanier();
}
