/*
 * Builds a scrolling page with a banner, a toolbar of two read-only date fields and a print
 * button, and a card whose stacked area switches between a skeleton, the table with a static
 * pager, and a failure panel. loadProduits fetches the ranked products once and stores them in
 * m_rows. _refreshView then picks the visible panel from m_loading and m_failureText. imprimer
 * turns the rows already loaded into the product-list PDF through Documents::inBackground and
 * writes it. The three public static cell functions read each row's nested produits object, so the
 * table and any other caller format cells the same way.
 */
#include "screens/admin/produits/most_searched.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "documents/background.h"
#include "documents/liste_produits.h"
#include "models/readable.h"
#include "services/api_produits.h"

#include <QDate>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

// These values are the stacked area's page indices, so they must match the order of the addWidget
// calls on m_area in the constructor.
enum SearchedArea { SearchedLoading, SearchedTable, SearchedFailure };

// Builds one of the toolbar's date fields: read-only, so its text changes only through the picker
// opened on click, with a calendar icon as a trailing action.
QLineEdit *dateField(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setMinimumHeight(46);
    field->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; border: 1px solid %1; border-radius: 10px;"
                       " padding: 0 12px; color: %2; }"
                       "QLineEdit:focus { border: 1.4px solid %3; }")
            .arg(Theme::rgba(Theme::grey300), Theme::rgba(Theme::textDark), Theme::rgba(Theme::brand)));
    field->addAction(Icons::icon(Icons::Icon::Calendar, Theme::textGrey, 18), QLineEdit::TrailingPosition);
    // The dates drive nothing: they are picked and shown only.
    Kit::openDatePickerOnClick(field, Kit::DateTheme::Default);
    return field;
}

} // namespace

MostSearchedMedicamentsScreen::MostSearchedMedicamentsScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mostSearchedPage"));
    QVBoxLayout *col = Kit::scrollingPage(this, Theme::background);

    col->addWidget(Kit::_cardBread(
        Kit::breadTitle(Icons::Icon::Search, QStringLiteral("Les Médicaments les plus recherchés dans votre ville")),
        Kit::Banner::SolidBrand));

    auto *toolbarCard = Kit::_card();
    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(12);
    // Both fields start empty; the constructor fills them with today's date only after the first
    // load has started.
    m_de = dateField(QStringLiteral("deEdit"), toolbarCard);
    m_au = dateField(QStringLiteral("auEdit"), toolbarCard);
    toolbar->addWidget(Kit::_labeledField(m_de, QStringLiteral("De")), 1);
    toolbar->addWidget(Kit::_labeledField(m_au, QStringLiteral("Au")), 1);
    m_imprimer =
        new QPushButton(Icons::icon(Icons::Icon::Print, Qt::white, 18), QStringLiteral("Imprimer"), toolbarCard);
    m_imprimer->setObjectName(QStringLiteral("imprimerButton"));
    m_imprimer->setCursor(Qt::PointingHandCursor);
    m_imprimer->setFixedHeight(46);
    m_imprimer->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                             " border-radius: 10px; padding: 0 20px; font-weight: 600; }")
                                  .arg(Theme::rgba(Theme::blue)));
    toolbar->addWidget(m_imprimer, 0, Qt::AlignBottom);
    toolbarCard->body()->addLayout(toolbar);
    col->addWidget(toolbarCard);

    auto *tableCard = Kit::_card();
    // Pages are added in SearchedArea order (skeleton at 0, table box at 1, failure panel at 2),
    // so reordering these calls makes _refreshView show the wrong panel.
    m_area = new QStackedWidget(tableCard);
    m_area->addWidget(Kit::_tableSkeletonLoader(55));
    auto *tableBox = new QWidget(m_area);
    auto *tableCol = new QVBoxLayout(tableBox);
    tableCol->setContentsMargins(0, 0, 0, 0);
    tableCol->setSpacing(0);
    // Wraps a getter of the record's text into a cell builder with no colour and the given font
    // weight, so most columns differ only in the getter and the weight.
    auto plain = [](std::function<QString(const QJsonObject &)> of, int weight = QFont::Normal) {
        return [of = std::move(of), weight](const Kit::ListRow &r) {
            return Kit::ListCell(of(r.record), QColor(), weight);
        };
    };
    // N° takes the row number the table supplies, not a record field; QUARTIER shows a dash for
    // every row because no record field feeds it.
    const QList<Kit::ListColumn> columns{
        Kit::ListColumn::cellColumn(QStringLiteral("N°"), 0,
                                    [](const Kit::ListRow &r) { return Kit::ListCell(QString::number(r.number)); }),
        Kit::ListColumn::cellColumn(QStringLiteral("DATE"), 0, plain([](const QJsonObject &r) { return dateCell(r); })),
        Kit::ListColumn::cellColumn(QStringLiteral("QUARTIER"), 0,
                                    plain([](const QJsonObject &) { return QStringLiteral("-"); })),
        Kit::ListColumn::cellColumn(QStringLiteral("DESIGNATIONS"), 0,
                                    plain([](const QJsonObject &r) { return designationCell(r); }, QFont::Medium)),
        Kit::ListColumn::cellColumn(QStringLiteral("QTE"), 0,
                                    plain([](const QJsonObject &r) { return quantityCell(r); }, QFont::Bold)),
    };
    // White rows in a grid, the heading on grey; cells and headings 8 px in.
    Kit::TableLook look;
    look.rowHeight = 52;
    // The border is drawn over the heading's first line and keeps 2 px of white under the rows.
    look.headerHeight = 49;
    look.roomBelow = 3;
    look.tint.reset();
    look.headerFill = Theme::grey100;
    look.headerText = Theme::textDark;
    look.headerFontSize = 14;
    look.headerLetterSpacing = 0;
    look.bodySize = 14;
    look.line = Theme::grey300;
    look.columnLine = Theme::grey300;
    look.headerLine = Theme::grey300;
    look.lineWidth = 1;
    look.border = Theme::grey300;
    look.radius = 0;
    look.cellPadding = 8;
    // Index 3 in the column list above is DESIGNATIONS, counting N° as 0.
    look.nameColumn = 3;
    m_table = new Kit::RecordTable(columns, look, tableBox);
    m_table->setObjectName(QStringLiteral("produitsTable"));
    tableCol->addWidget(m_table);
    tableCol->addSpacing(20);

    // The label in this row is found again by its object name on each refresh; the two chevrons
    // get no handler.
    m_pager = new QWidget(tableBox);
    auto *pagerRow = new QHBoxLayout(m_pager);
    pagerRow->setContentsMargins(0, 0, 0, 0);
    pagerRow->addStretch(1);
    auto *pagerLabel = Kit::plainLabel(QString(), Theme::font(13, QFont::Medium), Theme::textGrey, m_pager);
    pagerLabel->setObjectName(QStringLiteral("pagerLabel"));
    pagerRow->addWidget(pagerLabel);
    pagerRow->addSpacing(10);
    // Shown, never active: the page shows one reply as it comes.
    pagerRow->addWidget(Kit::_pagerIconButton(Icons::Icon::ChevronLeft, nullptr));
    pagerRow->addWidget(Kit::_pagerIconButton(Icons::Icon::ChevronRight, nullptr));
    tableCol->addWidget(m_pager);
    m_area->addWidget(tableBox);
    // Retrying from the failure panel reruns the whole load, skeleton included.
    m_failure = new Kit::FailureState([this] { loadProduits(); }, m_area);
    m_area->addWidget(m_failure);
    tableCard->body()->addWidget(m_area);
    col->addWidget(tableCard);
    col->addStretch(1);

    connect(m_imprimer, &QPushButton::clicked, this, [this] { imprimer(); });

    // The skeleton shows first because m_loading starts true; loadProduits runs up to its first
    // co_await before the constructor goes on to fill the dates.
    _refreshView();
    loadProduits();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    m_de->setText(today);
    m_au->setText(today);
}

// Reads produits.created_at from the row: a missing product, a value that is not a string, or
// blank text gives a dash; otherwise the trimmed text is converted to the display form.
QString MostSearchedMedicamentsScreen::dateCell(const QJsonValue &row)
{
    const QJsonValue product = row[QStringLiteral("produits")];
    const QJsonValue created = product.isObject() ? product[QStringLiteral("created_at")] : QJsonValue();
    if (!created.isString() || created.toString().trimmed().isEmpty())
        return QStringLiteral("-");
    const QString shown = Format::isoToDisplayDate(created.toString().trimmed());
    // A text that does not read as a date shows as missing rather than raw.
    return shown == created.toString().trimmed() ? QStringLiteral("-") : shown;
}

// Only an absent or null designation counts as unknown; any other value, an empty string included,
// goes through Format::text.
QString MostSearchedMedicamentsScreen::designationCell(const QJsonValue &row)
{
    const QJsonValue product = row[QStringLiteral("produits")];
    const QJsonValue designation = product.isObject() ? product[QStringLiteral("designation")] : QJsonValue();
    if (designation.isUndefined() || designation.isNull())
        return QStringLiteral("Produit inconnu");
    return Format::text(designation);
}

// The search count sits on the row itself, not inside its produits object.
QString MostSearchedMedicamentsScreen::quantityCell(const QJsonValue &row)
{
    return Format::quantityText(row[QStringLiteral("total_recherches")]);
}

// Requests page 1 only and resets both page counters to 1, so the pager always reads Page 1 sur 1.
QCoro::Task<> MostSearchedMedicamentsScreen::loadProduits()
{
    // The guard shows whether the widget was destroyed while the request was pending; each resume
    // checks it before touching members.
    QPointer<MostSearchedMedicamentsScreen> self(this);
    m_loading = true;
    _refreshView();
    QString failure;
    try {
        const QJsonObject reply = co_await ApiProduitsService(this).listeProduitVues(1);
        if (!self)
            co_return;
        const QJsonValue data = reply.value(QStringLiteral("data"));
        // A reply without a data array is rejected as a type error instead of being shown as an
        // empty table.
        if (!data.isArray())
            throw ApiError(QStringLiteral("Réponse inattendue"), ApiError::Kind::Type);
        // Only the records that Readable::searchedProduct accepts are kept.
        m_rows = Readable::keep(data.toArray(), &Readable::searchedProduct).records;
        m_currentPage = 1;
        m_lastPage = 1;
    } catch (const std::exception &e) {
        // On failure m_rows keeps its previous rows; the failure text hides them until a later
        // success.
        failure = Kit::failureText(e);
    }
    if (!self)
        co_return;
    // Assigned on every finish, so a success clears the text left by an earlier failure and the
    // table shows again.
    m_failureText = failure;
    m_loading = false;
    _refreshView();
}

// Loading takes precedence over failure, and failure over the table; only the table branch copies
// m_rows into the table and updates the pager text.
void MostSearchedMedicamentsScreen::_refreshView()
{
    if (m_loading) {
        m_area->setCurrentIndex(SearchedLoading);
        return;
    }
    if (!m_failureText.isEmpty()) {
        m_failure->setText(m_failureText);
        m_area->setCurrentIndex(SearchedFailure);
        return;
    }
    QList<QJsonObject> rows;
    // Before any successful load m_rows is empty, which gives an empty table.
    for (const QJsonValue &row : m_rows.value_or(QJsonArray()))
        rows << row.toObject();
    m_table->setRows(std::move(rows));
    m_pager->findChild<QLabel *>(QStringLiteral("pagerLabel"))
        ->setText(QStringLiteral("Page %1 sur %2").arg(m_currentPage).arg(m_lastPage));
    m_area->setCurrentIndex(SearchedTable);
}

// Builds the product-list PDF from the loaded rows and writes it, with the button showing busy
// meanwhile.
QCoro::Task<> MostSearchedMedicamentsScreen::imprimer()
{
    // Nothing to print before a reply has come; the page says nothing of the result.
    // One list at a time: a press while it is made prints nothing more.
    if (m_loading || Kit::isButtonBusy(m_imprimer))
        co_return;
    if (!m_failureText.isEmpty()) {
        showAppToast(m_failureText, false);
        co_return;
    }
    // Prints the rows of the last successful load, the same ones the table shows.
    const QJsonArray rows = m_rows.value_or(QJsonArray());
    // No document of a list that shows nothing.
    if (rows.isEmpty()) {
        showAppToast(QStringLiteral("Aucun produit à imprimer"), false);
        co_return;
    }
    QPointer<MostSearchedMedicamentsScreen> self(this);
    // The rows, pharmacy and date are captured by copy, so the builder keeps its own values while
    // it runs apart from this call.
    const ListeProduits::Pharmacy pharmacy = ListeProduits::signedInPharmacy();
    const QDate today = QDate::currentDate();
    // Named before the co_await: GCC 12 mishandles a capturing lambda's temporary inside it.
    std::function<QByteArray()> build = [rows, pharmacy, today] { return ListeProduits::build(rows, pharmacy, today); };
    QByteArray bytes;
    bool built = true;
    // Busy is cleared below whether or not the build succeeds, but not when the widget has been
    // destroyed meanwhile.
    Kit::setButtonBusy(m_imprimer, true, Qt::white);
    try {
        bytes = co_await Documents::inBackground(std::move(build));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Erreur PDF liste des produits : ") + QString::fromUtf8(e.what());
        // A build failure is only logged: no file is written and no message is shown to the user.
        built = false;
    }
    if (!self)
        co_return;
    if (built)
        writeListeProduitsPdf(bytes);
    Kit::setButtonBusy(m_imprimer, false, Qt::white);
}
