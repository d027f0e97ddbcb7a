#include "screens/admin/produits/rayon_page.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/column_fit.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/ids.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/lazy_cells.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "services/api_produits.h"

#include <QDialog>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum AreaIndex { Loading, Error, Empty, Table };

QPushButton *filledButton(Icons::Icon icon, const QString &label, const QColor &colour, QWidget *parent)
{
    auto *b = new QPushButton(Icons::icon(icon, Qt::white, 18), label, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(46);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                    " padding: 0 18px; font-weight: 600; }"
                                    "QPushButton:disabled { background: %2; }")
                         .arg(Theme::rgba(colour), Theme::rgba(colour, 0.5)));
    return b;
}

QString errorText(const ApiError &e)
{
    return ApiError::stripPrefix(e.displayText());
}

} // namespace

RayonPage::RayonPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("rayonPage"));
    QVBoxLayout *col = Kit::scrollingPage(this, Theme::background);

    m_countChip = new QLabel(this);
    m_countChip->setObjectName(QStringLiteral("countChipLabel"));
    m_countChip->setTextFormat(Qt::PlainText);
    m_countChip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 14px;"
                                              " padding: 4px 14px; font-weight: 700; }")
                                   .arg(Theme::rgba(Qt::white, 0.2)));
    m_countChip->setAlignment(Qt::AlignCenter);
    m_countChip->setMinimumSize(48, 30);
    m_countChip->hide();
    col->addWidget(Kit::_cardBread(Kit::breadTitle(Icons::Icon::Warehouse, QStringLiteral("Gestion des rayons"),
                                                   QStringLiteral("Organisation de l'espace de vente"), m_countChip)));

    auto *card = Kit::_card(Kit::Card::OutlinedFlush);
    QVBoxLayout *body = card->body();
    auto *heading = new QHBoxLayout;
    auto *headingIcon = new QLabel(card);
    headingIcon->setPixmap(Icons::pixmap(Icons::Icon::Inventory, Theme::brand, 20));
    heading->addWidget(headingIcon);
    heading->addSpacing(8);
    heading->addWidget(Kit::plainLabel(QStringLiteral("Ajouter / rechercher un rayon"),
                                       Theme::font(15, QFont::DemiBold), Theme::textDark, card));
    heading->addStretch(1);
    body->addLayout(heading);
    body->addSpacing(14);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_field = new QLineEdit(card);
    m_field->setObjectName(QStringLiteral("rayonEdit"));
    m_field->setMinimumHeight(46);
    Kit::InputDecoration deco;
    deco.look = Kit::InputLook::Base;
    deco.hint = QStringLiteral("Rechercher ou saisir un rayon...");
    deco.icon = Icons::Icon::Search;
    Kit::_inputDecoration(m_field, deco);
    m_field->setPlaceholderText(deco.hint);
    Kit::_upperCaseInput(m_field);
    row->addWidget(m_field, 1);
    m_enregistrer = filledButton(Icons::Icon::Check, QStringLiteral("Enregistrer"), Theme::brand, card);
    m_enregistrer->setObjectName(QStringLiteral("enregistrerButton"));
    row->addWidget(m_enregistrer);
    auto *imprimer = filledButton(Icons::Icon::Print, QStringLiteral("Imprimer"), Theme::blue, card);
    imprimer->setObjectName(QStringLiteral("imprimerButton"));
    // It prints nothing: shown disabled rather than silently doing nothing.
    imprimer->setEnabled(false);
    row->addWidget(imprimer);
    body->addLayout(row);
    body->addSpacing(18);

    m_area = new QStackedWidget(card);
    m_area->addWidget(Kit::_tableSkeletonLoader());
    m_failure = new Kit::FailureState([this] { loadRayons(); }, m_area);
    m_area->addWidget(m_failure);
    QWidget *empty =
        Kit::_buildEmptyState(Icons::Icon::Inbox, Kit::Colors::linkBlue, QStringLiteral("Aucun rayon enregistré"),
                              QStringLiteral("Ajoutez votre premier rayon via le champ ci-dessus."));
    empty->setObjectName(QStringLiteral("emptyState"));
    m_area->addWidget(empty);
    m_table = new QTableWidget(0, 4, m_area);
    m_table->setObjectName(QStringLiteral("rayonTable"));
    m_cells = new Kit::LazyCellWidgets(m_table);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("N°"), QStringLiteral("DATE"), QStringLiteral("RAYON"), QStringLiteral("ACTIONS")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->setDefaultSectionSize(56);
    m_table->horizontalHeader()->setFixedHeight(48);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setStyleSheet(
        QStringLiteral("QTableWidget { border: 1px solid %1; border-radius: 10px; background: white; }"
                       "QTableWidget::item { border-bottom: 1px solid %1; padding-left: 10px; color: %2; }"
                       "QHeaderView::section { background: %3; color: %4; font-weight: 700; border: none;"
                       " border-bottom: 1px solid %1; padding-left: 10px; }")
            .arg(Theme::rgba(Kit::Colors::border), Theme::rgba(Theme::textDark), Theme::rgba(Theme::grey100),
                 Theme::rgba(Theme::darkGreen)));
    m_area->addWidget(m_table);
    // The shelf's name is the name column: it takes what the others leave.
    Kit::Columns::keepFitted(m_table, 2);
    body->addWidget(m_area);
    col->addWidget(card);
    col->addStretch(1);

    connect(m_enregistrer, &QPushButton::clicked, this, [this] { enregistrer(); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (m_enregistrer->isEnabled())
            enregistrer();
    });

    _refreshView();
    loadRayons();
}

QString RayonPage::_formatDate(const QString &createdAt)
{
    if (createdAt.trimmed().isEmpty())
        return QString();
    return Format::isoToDisplayDate(createdAt.trimmed());
}

QCoro::Task<> RayonPage::loadRayons()
{
    QPointer<RayonPage> self(this);
    const int seq = ++m_loadSeq;
    m_loading = true;
    m_error.clear();
    _refreshView();
    try {
        const QJsonArray rows = co_await ApiProduitsService(this).listeRayon();
        if (!self || seq != m_loadSeq)
            co_return;
        m_rows = rows;
    } catch (const std::exception &e) {
        if (!self || seq != m_loadSeq)
            co_return;
        // The shelves shown stay over a failure, which then comes as a toast.
        const QString failure = Kit::failureText(e);
        if (Kit::failureReplacesRows(m_rows.has_value(), failure)) {
            m_error = failure;
            m_rows.reset();
        }
    }
    m_loading = false;
    _refreshView();
}

void RayonPage::_refreshView()
{
    m_countChip->setVisible(!m_loading && m_rows.has_value());
    if (m_rows)
        m_countChip->setText(QString::number(m_rows->size()));
    if (m_loading) {
        m_area->setCurrentIndex(Loading);
    } else if (!m_error.isEmpty()) {
        m_failure->setText(m_error);
        m_area->setCurrentIndex(Error);
    } else if (!m_rows || m_rows->isEmpty()) {
        m_area->setCurrentIndex(Empty);
    } else {
        _fillTable();
        m_area->setCurrentIndex(Table);
    }
}

void RayonPage::_fillTable()
{
    const QJsonArray &rows = *m_rows;
    m_table->clearContents();
    m_table->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject shelf = rows.at(i).toObject();
        const QJsonValue nameValue = shelf.value(QStringLiteral("rayons"));
        const QString name = nameValue.isString() ? Format::plainText(nameValue.toString()) : QString();
        const QColor tint = Kit::_rowColor(i, Kit::RowTint::Fafbfd);
        auto item = [&tint](const QString &text, bool bold = false) {
            auto *it = new QTableWidgetItem(text);
            it->setBackground(tint);
            if (bold) {
                QFont f = it->font();
                f.setWeight(QFont::DemiBold);
                it->setFont(f);
            }
            return it;
        };
        m_table->setItem(i, 0, item(QString::number(i + 1)));
        m_table->setItem(i, 1, item(_formatDate(Format::text(shelf.value(QStringLiteral("created_at"))))));
        m_table->setItem(i, 2, item(name, true));
    }
    m_cells->reset(int(rows.size()), {3}, [this, rows](int i, int) -> QWidget * {
        const QJsonObject shelf = rows.at(i).toObject();
        const QJsonValue id = shelf.value(QStringLiteral("id"));
        const QJsonValue nameValue = shelf.value(QStringLiteral("rayons"));
        const QString name = nameValue.isString() ? Format::plainText(nameValue.toString()) : QString();
        QPushButton *edit =
            Kit::_actionButton(Icons::Icon::Edit, QStringLiteral("Modifier"), Theme::blue, [this, id, name] {
                if (const std::optional<qint64> rowId = Kit::rowIdOrRefuse(id))
                    _showEditModal(*rowId, name);
            });
        edit->setObjectName(QStringLiteral("modifierButton"));
        QPushButton *del =
            Kit::_actionButton(Icons::Icon::Trash, QStringLiteral("Supprimer"), Theme::danger, [this, id] {
                if (const std::optional<qint64> rowId = Kit::rowIdOrRefuse(id))
                    _confirmDelete(*rowId);
            });
        del->setObjectName(QStringLiteral("supprimerButton"));
        QWidget *actions =
            Kit::rowActionsCell(Kit::_rowColor(i, Kit::RowTint::Fafbfd), {edit, del}, QMargins(8, 6, 8, 6), true);
        return actions;
    });
    m_table->setMinimumHeight(48 + 56 * int(rows.size()) + 4);
}

QCoro::Task<> RayonPage::enregistrer()
{
    QPointer<RayonPage> self(this);
    // A name of spaces only is no name.
    const QString name = m_field->text().trimmed();
    if (name.isEmpty()) {
        showAppToast(QStringLiteral("Veuillez entrer un rayon"), false);
        co_return;
    }
    m_enregistrer->setEnabled(false);
    try {
        const QString message = co_await ApiProduitsService(this).newRayon(name);
        if (!self)
            co_return;
        m_enregistrer->setEnabled(true);
        showAppToast(message, true);
        m_field->clear();
        loadRayons();
    } catch (const ApiError &e) {
        if (!self)
            co_return;
        m_enregistrer->setEnabled(true);
        showAppToast(errorText(e), false);
        if (e.isUnknownOutcome())
            loadRayons();
    }
}

void RayonPage::_showEditModal(qint64 id, const QString &name)
{
    Kit::DialogLook look;
    look.width = 420;
    look.radius = 18;
    look.margins = QMargins(22, 20, 22, 20);
    look.veil = int(0.35 * 255);
    look.shadow = 12;
    look.atTop = true;
    look.top = 50;
    look.entry = Kit::DialogLook::Entry::SlideDown;
    auto *dialog = new Kit::ActionDialog(look, this);
    dialog->setObjectName(QStringLiteral("editRayonDialog"));
    dialog->card()->setObjectName(QStringLiteral("editRayonCard"));

    Kit::DialogHeader head;
    head.icon = Icons::Icon::Edit;
    head.iconColour = Theme::blue;
    head.iconSize = 20;
    head.badge = 40;
    head.badgeRadius = 10;
    head.title = QStringLiteral("Modifier le rayon");
    head.titleFont = Theme::font(17, QFont::Bold);
    head.subtitle = QStringLiteral("Mettre à jour les informations");
    head.subtitleFont = Theme::font(12.5);
    head.closeButton = true;
    dialog->addHeader(head);
    dialog->addSpacing(20);

    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("nomRayonEdit"));
    Kit::InputDecoration deco;
    deco.look = Kit::InputLook::Base;
    deco.hint = QStringLiteral("Nom du rayon");
    deco.icon = Icons::Icon::Warehouse;
    Kit::_inputDecoration(field, deco);
    field->setPlaceholderText(deco.hint);
    Kit::DialogField f;
    f.edit = field;
    f.row = Kit::_labeledField(field, QStringLiteral("Nom du rayon"));
    f.text = name;
    f.rule = Kit::_upperCaseInput;
    f.onEnter = [dialog] { dialog->actionButton()->click(); };
    dialog->addField(f);
    dialog->addSpacing(22);

    Kit::DialogButtons b;
    b.spacing = 10;
    b.height = 44;
    b.cancelPadding = QStringLiteral("0px 18px");
    b.actionText = QStringLiteral("Modifier");
    b.actionName = QStringLiteral("modifierButton");
    b.actionColour = Theme::blue;
    b.actionPadding = QStringLiteral("0px 18px");
    b.font = Theme::font(14, QFont::DemiBold);
    b.cancelFont = Theme::font(14);
    b.busySpinner = true;
    dialog->setButtons(b);
    QPointer<Kit::ActionDialog> guardDialog(dialog);
    QPointer<QLineEdit> guardField(field);
    dialog->onAction([this, guardDialog, guardField, id] { modifier(guardDialog, guardField, id); });
    dialog->open();
}

QCoro::Task<> RayonPage::modifier(QPointer<Kit::ActionDialog> dialog, QPointer<QLineEdit> field, qint64 id)
{
    QPointer<RayonPage> self(this);
    if (!dialog || !field || dialog->isBusy())
        co_return;
    const QString name = field->text().trimmed();
    if (name.isEmpty()) {
        showAppToast(QStringLiteral("Le champ est vide"), false);
        co_return;
    }
    dialog->setBusy(true);
    try {
        const QString message = co_await ApiProduitsService(this).updateRayon(id, name);
        if (!self)
            co_return;
        if (dialog)
            dialog->accept();
        showAppToast(message, true);
        loadRayons();
    } catch (const ApiError &e) {
        if (!self)
            co_return;
        if (dialog)
            dialog->setBusy(false);
        showAppToast(errorText(e), false);
        // The shelf may be renamed: the dialog closes on the list the server holds.
        if (e.isUnknownOutcome()) {
            if (dialog)
                dialog->accept();
            loadRayons();
        }
    }
}

void RayonPage::_confirmDelete(qint64 id)
{
    Kit::ConfirmOptions options;
    options.question = QStringLiteral("Voulez-vous vraiment supprimer ce rayon ?");
    options.iconSize = 36;
    options.lightCancelBorder = true;
    Kit::_confirmDelete(this, options, [this, id] { _deleteRayon(id); });
}

QCoro::Task<> RayonPage::_deleteRayon(qint64 id)
{
    QPointer<RayonPage> self(this);
    try {
        const QString message = co_await ApiProduitsService(this).deleteRayon(id);
        if (!self)
            co_return;
        showAppToast(message, true);
        loadRayons();
    } catch (const ApiError &e) {
        if (!self)
            co_return;
        showAppToast(errorText(e), false);
        if (e.isUnknownOutcome())
            loadRayons();
    }
}
