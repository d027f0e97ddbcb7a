#include "screens/admin/produits/rayon_page.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/lazy_cells.h"
#include "core/widgets/kit/page_kit.h"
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

QPushButton *filledButton(const Kit::IconRef &icon, const QString &label, const QColor &colour, QWidget *parent)
{
    auto *b = new QPushButton(icon.icon(Qt::white, 18), label, parent);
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

// The rename dialog's card over a veil of black at 35 %.
class VeilDialog : public QDialog
{
public:
    explicit VeilDialog(QWidget *window)
        : QDialog(window)
    {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_DeleteOnClose);
        setModal(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, int(0.35 * 255)));
    }
};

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

    auto *card = Kit::_card(Kit::CardVariant::E);
    QVBoxLayout *body = card->body();
    auto *heading = new QHBoxLayout;
    auto *headingIcon = new QLabel(card);
    headingIcon->setPixmap(Kit::IconRef(Icons::Icon::Inventory).pixmap(Theme::brand, 20));
    heading->addWidget(headingIcon);
    heading->addSpacing(8);
    heading->addWidget(Kit::plainLabel(QStringLiteral("Ajouter / rechercher un rayon"), Theme::font(15, QFont::DemiBold),
                                       Theme::textDark, card));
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
    deco.icon = Kit::KitIcon::Search;
    Kit::_inputDecoration(m_field, deco);
    m_field->setPlaceholderText(deco.hint);
    Kit::_upperCaseInput(m_field);
    row->addWidget(m_field, 1);
    m_enregistrer = filledButton(Kit::KitIcon::Check, QStringLiteral("Enregistrer"), Theme::brand, card);
    m_enregistrer->setObjectName(QStringLiteral("enregistrerButton"));
    row->addWidget(m_enregistrer);
    auto *imprimer = filledButton(Kit::KitIcon::Print, QStringLiteral("Imprimer"), Theme::blue, card);
    imprimer->setObjectName(QStringLiteral("imprimerButton"));
    row->addWidget(imprimer);
    body->addLayout(row);
    body->addSpacing(18);

    m_area = new QStackedWidget(card);
    m_area->addWidget(Kit::_tableSkeletonLoader());
    m_errorLabel = Kit::plainLabel(loadErrorText(), Theme::font(14, QFont::Medium), Theme::danger, m_area);
    m_errorLabel->setObjectName(QStringLiteral("loadErrorLabel"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setMinimumHeight(120);
    m_area->addWidget(m_errorLabel);
    QWidget *empty = Kit::_buildEmptyState(Icons::Icon::Inbox, Kit::Colors::linkBlue,
                                           QStringLiteral("Aucun rayon enregistré"),
                                           QStringLiteral("Ajoutez votre premier rayon via le champ ci-dessus."));
    empty->setObjectName(QStringLiteral("emptyState"));
    m_area->addWidget(empty);
    m_table = new QTableWidget(0, 4, m_area);
    m_table->setObjectName(QStringLiteral("rayonTable"));
    m_cells = new Kit::LazyCellWidgets(m_table);
    m_table->setHorizontalHeaderLabels({QStringLiteral("N°"), QStringLiteral("DATE"), QStringLiteral("RAYON"),
                                        QStringLiteral("ACTIONS")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->setDefaultSectionSize(56);
    m_table->horizontalHeader()->setFixedHeight(48);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setColumnWidth(0, 70);
    m_table->setColumnWidth(1, 140);
    m_table->setColumnWidth(2, 320);
    m_table->setStyleSheet(
        QStringLiteral("QTableWidget { border: 1px solid %1; border-radius: 10px; background: white; }"
                       "QTableWidget::item { border-bottom: 1px solid %1; padding-left: 10px; color: %2; }"
                       "QHeaderView::section { background: %3; color: %4; font-weight: 700; border: none;"
                       " border-bottom: 1px solid %1; padding-left: 10px; }")
            .arg(Theme::rgba(Kit::Colors::border), Theme::rgba(Theme::textDark), Theme::rgba(Theme::grey100),
                 Theme::rgba(Theme::darkGreen)));
    m_area->addWidget(m_table);
    body->addWidget(m_area);
    col->addWidget(card);
    col->addStretch(1);

    connect(m_enregistrer, &QPushButton::clicked, this, [this] { enregistrer(); });
    // "Imprimer" prints nothing yet.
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
    } catch (const ApiError &) {
        if (!self || seq != m_loadSeq)
            co_return;
        m_error = loadErrorText();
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
        m_errorLabel->setText(m_error);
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
        const qint64 id = shelf.value(QStringLiteral("id")).toInteger();
        const QJsonValue nameValue = shelf.value(QStringLiteral("rayons"));
        const QString name = nameValue.isString() ? Format::plainText(nameValue.toString()) : QString();
        QPushButton *edit = Kit::_actionButton(Kit::KitIcon::Edit, QStringLiteral("Modifier"), Theme::blue,
                                               [this, id, name] { _showEditModal(id, name); });
        edit->setObjectName(QStringLiteral("modifierButton"));
        QPushButton *del = Kit::_actionButton(Kit::KitIcon::Trash, QStringLiteral("Supprimer"), Theme::danger,
                                              [this, id] { _confirmDelete(id); });
        del->setObjectName(QStringLiteral("supprimerButton"));
        QWidget *actions = Kit::rowActionsCell(Kit::_rowColor(i, Kit::RowTint::Fafbfd), {edit, del},
                                               QMargins(8, 6, 8, 6), true);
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
    }
}

void RayonPage::_showEditModal(qint64 id, const QString &name)
{
    QWidget *win = window();
    auto *dialog = new VeilDialog(win);
    dialog->setObjectName(QStringLiteral("editRayonDialog"));
    dialog->setGeometry(QRect(win->mapToGlobal(QPoint(0, 0)), win->size()));

    auto *card = new QWidget(dialog);
    card->setObjectName(QStringLiteral("editRayonCard"));
    card->setFixedWidth(420);
    card->setStyleSheet(QStringLiteral("QWidget#editRayonCard { background: white; border-radius: 18px; }"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(22, 20, 22, 20);
    col->setSpacing(0);

    auto *head = new QHBoxLayout;
    auto *iconBox = new QLabel(card);
    iconBox->setFixedSize(40, 40);
    iconBox->setAlignment(Qt::AlignCenter);
    iconBox->setPixmap(Kit::kitPixmap(Kit::KitIcon::Edit, Theme::blue, 20));
    iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(Theme::rgba(Theme::blue, 0.1)));
    head->addWidget(iconBox);
    head->addSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(Kit::plainLabel(QStringLiteral("Modifier le rayon"), Theme::font(17, QFont::Bold), Theme::textDark,
                                      card));
    titles->addWidget(Kit::plainLabel(QStringLiteral("Mettre à jour les informations"), Theme::font(12.5),
                                      Theme::textGrey, card));
    head->addLayout(titles, 1);
    auto *close = new QPushButton(card);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFixedSize(32, 32);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(Kit::IconRef(Kit::KitIcon::Close).icon(Theme::textGrey, 16));
    close->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 16px; }")
                             .arg(Theme::rgba(Theme::grey100)));
    head->addWidget(close, 0, Qt::AlignTop);
    col->addLayout(head);
    col->addSpacing(20);

    auto *field = new QLineEdit(card);
    field->setObjectName(QStringLiteral("nomRayonEdit"));
    Kit::InputDecoration deco;
    deco.look = Kit::InputLook::Base;
    deco.hint = QStringLiteral("Nom du rayon");
    deco.icon = Icons::Icon::Warehouse;
    Kit::_inputDecoration(field, deco);
    field->setPlaceholderText(deco.hint);
    field->setText(name);
    Kit::_upperCaseInput(field);
    col->addWidget(Kit::_labeledField(field, QStringLiteral("Nom du rayon")));
    col->addSpacing(22);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto *annuler = new QPushButton(QStringLiteral("Annuler"), card);
    annuler->setObjectName(QStringLiteral("annulerButton"));
    annuler->setCursor(Qt::PointingHandCursor);
    annuler->setFixedHeight(44);
    annuler->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                                          " border-radius: 10px; padding: 0 18px; }")
                               .arg(Theme::rgba(Theme::textDark), Theme::rgba(Theme::grey300)));
    auto *modifierBtn = new QPushButton(QStringLiteral("Modifier"), card);
    modifierBtn->setObjectName(QStringLiteral("modifierButton"));
    modifierBtn->setCursor(Qt::PointingHandCursor);
    modifierBtn->setFixedHeight(44);
    modifierBtn->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                           " padding: 0 18px; font-weight: 600; }"
                                           "QPushButton:disabled { background: %2; }")
                                .arg(Theme::rgba(Theme::blue), Theme::rgba(Theme::blue, 0.6)));
    buttons->addWidget(annuler, 1);
    buttons->addWidget(modifierBtn, 1);
    col->addLayout(buttons);

    connect(annuler, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    QPointer<QDialog> guardDialog(dialog);
    QPointer<QLineEdit> guardField(field);
    QPointer<QPushButton> guardButton(modifierBtn);
    connect(modifierBtn, &QPushButton::clicked, this,
            [this, guardDialog, guardField, guardButton, id] { modifier(guardDialog, guardField, guardButton, id); });
    connect(field, &QLineEdit::returnPressed, modifierBtn, &QPushButton::click);

    card->adjustSize();
    const int x = (dialog->width() - card->width()) / 2;
    dialog->open();
    // Slides down into place from one card height above.
    auto *anim = new QPropertyAnimation(card, "pos", card);
    anim->setDuration(280);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->setStartValue(QPoint(x, 50 - card->height()));
    anim->setEndValue(QPoint(x, 50));
    card->move(x, 50 - card->height());
    anim->start();
    field->setFocus();
}

QCoro::Task<> RayonPage::modifier(QPointer<QDialog> dialog, QPointer<QLineEdit> field, QPointer<QPushButton> button,
                                  qint64 id)
{
    QPointer<RayonPage> self(this);
    if (!dialog || !field || !button || !button->isEnabled())
        co_return;
    const QString name = field->text().trimmed();
    if (name.isEmpty()) {
        showAppToast(QStringLiteral("Le champ est vide"), false);
        co_return;
    }
    button->setEnabled(false);
    button->setText(QStringLiteral("…"));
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
        if (button) {
            button->setEnabled(true);
            button->setText(QStringLiteral("Modifier"));
        }
        showAppToast(errorText(e), false);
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
    }
}
