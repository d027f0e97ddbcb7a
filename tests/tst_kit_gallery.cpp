// Every kit element once, on one picture a person can review
// (test-output/kit-gallery.png); a few pixels are checked against the palette.
#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/amounts.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/pager.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/theme.h"
#include "screens/admin/shared/product_rows.h"
#include "screens/admin/shared/sale_entries.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace Kit;

namespace {

// Builds one page holding each kit element in two equal columns, shows it, then types into the
// product search field and presses Down so its option list is open when the page is grabbed. The
// confirm dialog and the date picker open as windows of their own; each is grabbed and painted to
// the right of the page shot, and the joined image is saved for a person to look at. The small
// helpers below make the repeated pieces: grey captions, left-packed rows, fields with a minimum
// width, and the row-tint table. The test ends by checking a few pixels and the confirm dialog's
// width, then closing both dialogs.
QLabel *caption(const QString &text)
{
    QLabel *l = plainLabel(text, Theme::font(12, QFont::DemiBold), Theme::textGrey);
    l->setContentsMargins(0, 10, 0, 4);
    return l;
}

// The trailing stretch takes the spare width, so the widgets keep their size hints and sit packed
// at the left instead of spreading over the whole column.
QWidget *row(std::initializer_list<QWidget *> widgets, int spacing = 12)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(spacing);
    for (QWidget *x : widgets)
        h->addWidget(x);
    h->addStretch(1);
    return w;
}

QLineEdit *edit(const QString &text = QString())
{
    auto *e = new QLineEdit(text);
    // Without a minimum width, an empty field in a three-column grid could shrink until its hint
    // and decoration are no longer readable.
    e->setMinimumWidth(200);
    return e;
}

// Three columns, one per RowTint, each with four rows: row 0 shows the tint's name and rows 1 to 3
// read "Ligne 2" to "Ligne 4". Each cell's background is _rowColor(r, tint), so a column shows the
// colours that tint gives rows 0 to 3.
QWidget *rowTints()
{
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    // No spacing, so the cells touch and each column reads as one striped table.
    g->setSpacing(0);
    const QList<QPair<RowTint, QString>> tints{
        {RowTint::SurfaceHalf, "F4F6F8 à 50 %"}, {RowTint::PaleGrey, "FAFBFC"}, {RowTint::PaleBlueGrey, "FAFBFD"}};
    for (int c = 0; c < tints.size(); ++c) {
        for (int r = 0; r < 4; ++r) {
            auto *cell = plainLabel(r == 0 ? tints[c].second : QStringLiteral("Ligne %1").arg(r + 1), Theme::font(12.5),
                                    Theme::textDark);
            // A QLabel paints its palette's Window colour only when it fills its background, so
            // without this the row colour would not show.
            cell->setAutoFillBackground(true);
            QPalette pal = cell->palette();
            pal.setColor(QPalette::Window, _rowColor(r, tints[c].first));
            cell->setPalette(pal);
            cell->setContentsMargins(12, 8, 12, 8);
            cell->setMinimumWidth(150);
            g->addWidget(cell, r, c);
        }
    }
    return w;
}

} // namespace

class TestKitGallery : public QObject
{
    Q_OBJECT

private slots:
    // The theme goes on the application before any widget is built, so every element below takes
    // the themed style.
    void initTestCase() { Theme::apply(*qApp); }

    void gallery()
    {
        QWidget page;
        page.setObjectName("galleryPage");
        // The page is filled with Theme::surface, the same colour used to fill the joined image,
        // so the gaps around the dialogs match the page.
        page.setAutoFillBackground(true);
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, Theme::surface);
        page.setPalette(pal);
        auto *columns = new QHBoxLayout(&page);
        columns->setContentsMargins(20, 20, 20, 20);
        columns->setSpacing(24);
        auto *left = new QVBoxLayout;
        auto *right = new QVBoxLayout;
        left->setSpacing(0);
        right->setSpacing(0);
        // Both columns get stretch factor 1 and so share the page width equally.
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);

        // Banners A to D.
        left->addWidget(caption("_cardBread A, B, C, D"));
        left->addWidget(_cardBread(breadTitle(Icons::Icon::Cart, "Ventes en attente", QString(), _buildResteChip(0)),
                                   Banner::BrandToDark));
        left->addWidget(
            _cardBread(breadTitle(Icons::Icon::People, "Liste des clients", "Gérez vos clients"), Banner::DarkGreen));
        auto *pill = plainLabel("12 500 GNF", Theme::font(14, QFont::Bold), Qt::white);
        left->addWidget(
            _cardBread(breadTitle(Icons::Icon::Book, "Journal de vente", QString(), pill), Banner::DeepToBrand));
        // Banner D is kept and named because the pixel check at the end reads a point inside it.
        QWidget *breadD = _cardBread(breadTitle(Icons::Icon::Warning, "Produits en rupture"), Banner::SolidBrand);
        breadD->setObjectName("breadD");
        left->addWidget(breadD);

        // Cards A to F.
        left->addWidget(caption("_card A à F"));
        auto *cards = new QGridLayout;
        cards->setHorizontalSpacing(16);
        const QList<Card> variants{Card::Raised,  Card::Outlined,      Card::SoftOutlinedRoomy,
                                   Card::Compact, Card::OutlinedFlush, Card::SoftOutlined};
        // One letter per variant, indexed like the list: i = 2 gives "Carte C" for
        // SoftOutlinedRoomy.
        const char *names = "ABCDEF";
        for (int i = 0; i < variants.size(); ++i) {
            QWidget *c = _card(plainLabel(QStringLiteral("Carte %1").arg(QLatin1Char(names[i])),
                                          Theme::font(13, QFont::DemiBold), Theme::textDark),
                               variants[i]);
            // Card A is named so the pixel check can find it by name.
            if (i == 0)
                c->setObjectName("cardA");
            // Six cards in two rows of three: i = 4 goes to row 1, column 1.
            cards->addWidget(c, i / 3, i % 3);
        }
        left->addLayout(cards);

        // Buttons.
        left->addWidget(caption("_actionButton, formes fixes et à icône, _actionDetails"));
        left->addWidget(
            row({_actionButton("Valider", Theme::blue, {}), _actionButton("Supprimer", Theme::danger, {}),
                 _actionButton("Détails...", Theme::brand, {}), _actionButton(FixedAction::ReglerFacture, {})}));
        left->addWidget(
            row({_actionButton(FixedAction::Details, {}), _actionButton(FixedAction::Supprimer, {}),
                 _actionButton(Icons::Icon::Edit, "Modifier", Theme::brand, {}), _actionDetails("FV-2026-0001", {}),
                 _actionDetails("FV-2026-0002", {}, Theme::deepGreen)}));

        // Chips.
        left->addWidget(caption("_buildResteChip / _buildPaidChip"));
        left->addWidget(
            row({_buildResteChip(12500), _buildResteChip(0), _buildResteChip(-500),
                 _buildResteChip(4000, Colors::redAccent), _buildPaidChip(8000, 4000), _buildPaidChip(12000, 0)}));

        // Pager and its buttons.
        left->addWidget(caption("_buildPagination, _pagerIconButton 1-3, _pageNavButton"));
        left->addWidget(_buildPagination(2, 12, [](int) {}));
        left->addWidget(_buildPagination(1, 1, [](int) {}));
        // The final 6 is the row's spacing, tighter than the default 12 for these small buttons.
        left->addWidget(row({_pagerIconButton(
                                 Icons::Icon::ChevronLeft, [] {}, PagerIcons::Dark),
                             _pagerIconButton(
                                 Icons::Icon::ChevronRight, [] {}, PagerIcons::Slate),
                             _pagerIconButton(
                                 Icons::Icon::ChevronRight, [] {}, PagerIcons::Navy),
                             _pagerIconButton(Icons::Icon::ChevronRight, nullptr),
                             _pageNavButton(true, Icons::Icon::ChevronLeft, [] {}),
                             _pageNavButton(
                                 false, Icons::Icon::ChevronRight, [] {}, 15)},
                            6));

        // Totals.
        left->addWidget(caption("_buildTotalRow 1 et 2"));
        auto *totals = new QWidget;
        totals->setFixedWidth(350);
        auto *tcol = new QVBoxLayout(totals);
        tcol->setContentsMargins(0, 0, 0, 0);
        tcol->addWidget(_buildTotalRow("Montant Total", Format::money(54000.0)));
        tcol->addWidget(_buildTotalRow("Remise", Format::money(2000.0)));
        tcol->addWidget(_buildTotalRow("Montant Net", Format::money(52000.0), true));
        tcol->addWidget(_buildTotalRow("Montant Net", Format::money(52000.0), true, TotalRowTone::History));
        left->addWidget(totals);
        left->addWidget(caption("_rowColor"));
        left->addWidget(rowTints());
        left->addStretch(1);

        // Empty and loading panels.
        right->addWidget(caption("_buildEmptyState (simple, avec indication), _buildAucunResultat"));
        right->addWidget(_card(row({_buildEmptyState(Icons::Icon::Inbox, "Aucune facture trouvée"),
                                    _buildEmptyState(Icons::Icon::CheckCircle, Theme::darkGreen, "Aucun produit périmé",
                                                     "Votre stock ne contient aucun produit périmé actuellement."),
                                    _buildAucunResultat("Aucun résultat", "Essayez un autre terme", [] {})},
                                   24),
                               Card::Outlined));
        right->addWidget(caption("_tableSkeletonLoader, _buildShimmer 1 à 4 et retours"));
        auto *loaders = new QGridLayout;
        loaders->setSpacing(16);
        loaders->addWidget(_tableSkeletonLoader(), 0, 0);
        loaders->addWidget(_buildShimmer(Skeleton::SpacedBars), 0, 1);
        loaders->addWidget(_buildShimmer(Skeleton::FiveBars), 0, 2);
        loaders->addWidget(_buildShimmer(Skeleton::SixBars), 1, 0);
        loaders->addWidget(_buildShimmer(Skeleton::BorderedBars), 1, 1);
        loaders->addWidget(_buildShimmer(Skeleton::ReturnsTable), 1, 2);
        right->addLayout(loaders);
        right->addWidget(caption("_buildShimmer 5 (paramètres)"));
        right->addWidget(_buildShimmer(Skeleton::SettingsForm));

        // Form elements.
        right->addWidget(caption("_inputField, _inputDecoration, _dateInputDecoration, _modalFieldDecoration"));
        auto *forms = new QGridLayout;
        forms->setHorizontalSpacing(16);
        forms->setVerticalSpacing(10);
        InputFieldOptions integer;
        integer.rule = NumberRule::Quantity;
        forms->addWidget(_inputField(edit("3"), "Quantité", integer), 0, 0);
        InputFieldOptions readOnly;
        readOnly.readOnly = true;
        forms->addWidget(_inputField(edit("12000.00"), "Montant net", readOnly), 0, 1);
        InputFieldOptions purchase;
        purchase.look = InputFieldLook::PurchaseOrder;
        forms->addWidget(_inputField(edit("26000"), "Prix de cession", purchase), 0, 2);
        const QList<QPair<InputLook, QString>> looks{
            {InputLook::Base, "Base"},      {InputLook::Staff, "Rechercher un utilisateur"},
            {InputLook::JournalDate, "De"}, {InputLook::Losses, "Rechercher"},
            {InputLook::Expenses, ""},      {InputLook::ReturnDialog, "Quantité retournée"}};
        // Decorations start at grid row 1, under the three input fields: i / 3 + 1 and i % 3 put i
        // = 5 at row 2, column 2, leaving row 3 for the date, modal and capitals fields.
        for (int i = 0; i < looks.size(); ++i) {
            // Only the Expenses look gets a value; the others stay empty so their hint text shows.
            QLineEdit *e = edit(looks[i].first == InputLook::Expenses ? QStringLiteral("450000") : QString());
            InputDecoration d;
            d.look = looks[i].first;
            d.hint = looks[i].second;
            if (d.look == InputLook::Losses)
                d.icon = Icons::Icon::Search;
            if (d.look == InputLook::ReturnDialog)
                d.icon = Icons::Icon::Package;
            _inputDecoration(e, d);
            forms->addWidget(_labeledField(e, QStringLiteral("Décoration %1").arg(i + 1)), 1 + i / 3, i % 3);
        }
        QLineEdit *date = edit();
        _dateInputDecoration(date);
        forms->addWidget(_labeledField(date, "Date de la vente"), 3, 0);
        QLineEdit *modal = edit();
        _modalFieldDecoration(modal, "Montant à payer");
        forms->addWidget(_labeledField(modal, "Champ de dialogue"), 3, 1);
        QLineEdit *upper = edit();
        _upperCaseInput(upper);
        _inputDecoration(upper, InputLook::Base);
        forms->addWidget(_labeledField(upper, "Nom (capitales)"), 3, 2);
        right->addLayout(forms);

        right->addWidget(caption("_buildDropdown (type, validé vide, modes par numéro)"));
        auto *dropdowns = new QGridLayout;
        dropdowns->setHorizontalSpacing(16);
        dropdowns->addWidget(_buildDropdown("Choisir le type", Shared::saleTypeEntries(), QStringLiteral("0"), {}), 0,
                             0);
        // Built with no value and then validated, so the gallery shows how a required dropdown
        // looks when left empty.
        RequiredDropdown *empty =
            _buildDropdown("Choisir le type", Shared::saleTypeEntries(), QVariant(), {}, DropdownLook::Modal);
        empty->validate();
        dropdowns->addWidget(empty, 0, 1);
        // One list of numbered payment modes serves two dropdowns below, one with a chosen value
        // and one in its loading state.
        const auto modes =
            Shared::_paymentModeItem(PaymentMode::numbered({"Espèces", "Orange Money"}), Shared::ModeItemBy::Number);
        RequiredDropdown *staff =
            _buildDropdown("Groupe", textEntries({"Administrateur", "Caissier"}), QVariant(), {}, DropdownLook::Staff);
        dropdowns->addWidget(staff, 0, 2);
        dropdowns->addWidget(_buildDropdown("Mode de paiement", modes, 1, {}), 1, 0);
        RequiredDropdown *loading = _buildDropdown("Mode", modes, QVariant(), {}, DropdownLook::Expenses);
        // Puts the Expenses dropdown in its loading state, so that look is drawn as well.
        loading->setLoading(true);
        dropdowns->addWidget(loading, 1, 1);
        right->addLayout(dropdowns);

        right->addWidget(caption("_autocompleteOption (lignes du guichet)"));
        auto *field = new AutocompleteField;
        // Named like the till's search field.
        field->setObjectName("searchEdit");
        _inputDecoration(field, InputLook::Sales, "Rechercher un produit...");
        field->setRowPainter(Shared::productRowPainter());
        field->setRowHeight(58);
        field->setPopupWidth(350);
        field->setEmptyText("Aucun produit trouvé");
        right->addWidget(field);
        auto *personField = new AutocompleteField;
        _inputDecoration(personField, InputLook::Base, "Rechercher un client...");
        personField->setRowPainter(AutocompleteField::personRowPainter());
        personField->setRowHeight(52);
        personField->setSource({{"FATOUMATA BAH", QJsonObject{{"id", 1}, {"telephone", "622 10 20 30"}}},
                                {"IBRAHIMA SOW", QJsonObject{{"id", 2}}}});
        // Leaves room under the product search field; its three options at 58 pixels a row need
        // 174 pixels, below the 250 left here.
        right->addSpacing(250);
        right->addWidget(personField);
        right->addSpacing(130);
        right->addStretch(1);

        // expandedTo keeps the larger of each dimension: the width is at least 1500, the height is
        // the page's own hint.
        page.resize(page.sizeHint().expandedTo(QSize(1500, 0)));
        page.show();
        // The page must be the active window for the field to take keyboard focus and receive the
        // typed keys.
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // The text is typed before the options exist; the options set below are the ones offered
        // for it.
        QTest::keyClicks(field, "amo");
        // Prices and quantities mix numbers and strings ("35000", "2.0"), so the row painter and
        // option text are seen handling both forms.
        const QList<QJsonObject> products{
            {{"id", 1}, {"designation", "AMOXICILLINE 500MG GÉLULES"}, {"prix_public", 12500}, {"quantite", 120}},
            {{"id", 2},
             {"designation", "AMOXICILLINE + ACIDE CLAVULANIQUE 1G"},
             {"prix_public", "35000"},
             {"quantite", 40}},
            {{"id", 3}, {"designation", "AMOXICILLINE SIROP 250MG/5ML"}, {"prix_public", 9000}, {"quantite", "2.0"}}};
        QList<AutocompleteField::Option> options;
        for (const QJsonObject &p : products)
            options.append({Product::optionText(p), p});
        field->setOptions(options);
        // Down opens the option list; processEvents then lets it lay out and paint before the
        // grab.
        QTest::keyClick(field, Qt::Key_Down);
        QVERIFY(field->isOffering());
        QCoreApplication::processEvents();
        QPixmap shot = page.grab();

        // The dialogs are windows of their own: grabbed and placed beside the page.
        QPointer<ConfirmDialog> confirm =
            _confirmDelete(&page, "Supprimer la vente FV-2026-0003 ?", "Cette action est irréversible.", [] {});
        QTRY_VERIFY(confirm && confirm->isVisible());
        const QPixmap confirmShot = confirm->grab();
        auto *dateField = new QLineEdit(QStringLiteral("2026-12-15"), &page);
        QPointer<DatePickerDialog> picker = _selectDate(dateField);
        // The picker is sized to its hint so the grab holds the whole calendar.
        picker->resize(picker->sizeHint());
        QTRY_VERIFY(picker->isVisible());
        const QPixmap pickerShot = picker->grab();

        // Width is the page plus the wider dialog plus 20 pixels on each side of it; height is the
        // taller of the page and the two dialogs stacked with 20 above, between and below. For a
        // 1500 by 1200 page with a 400 by 200 confirm and a 320 by 360 picker: 1500 + 400 + 40 =
        // 1940 wide, max(1200, 620) = 1200 high.
        QImage out(shot.width() + qMax(confirmShot.width(), pickerShot.width()) + 40,
                   qMax(shot.height(), confirmShot.height() + pickerShot.height() + 60), QImage::Format_ARGB32);
        out.fill(Theme::surface);
        {
            // The painter lives in its own scope so it has ended, and the image is complete,
            // before it is saved.
            QPainter p(&out);
            p.drawPixmap(0, 0, shot);
            p.drawPixmap(shot.width() + 20, 20, confirmShot);
            p.drawPixmap(shot.width() + 20, confirmShot.height() + 40, pickerShot);
        }
        const QString path = TestEnv::outputPath(QStringLiteral("kit-gallery.png"));
        QVERIFY(out.save(path));
        qInfo().noquote() << "gallery:" << path;

        // A few pixels against the palette.
        const QImage img = shot.toImage();
        // A point 30 pixels from banner D's right edge and 20 down, mapped into page coordinates.
        // The grab is in device pixels, so the point is scaled by the image's device pixel ratio
        // before reading.
        const QPoint inBreadD = breadD->mapTo(&page, QPoint(breadD->width() - 30, 20));
        QCOMPARE(img.pixelColor(inBreadD * img.devicePixelRatio()).rgb(), Theme::brand.rgb());
        // Point (200, 10) inside card A is expected to be pure white.
        const QPoint inCard = page.findChild<QWidget *>("cardA")->mapTo(&page, QPoint(200, 10));
        QCOMPARE(img.pixelColor(inCard * img.devicePixelRatio()).rgb(), QColor(Qt::white).rgb());
        QCOMPARE(confirm->width(), 400);
        // Both dialogs are rejected so they close while the page they belong to still exists.
        confirm->reject();
        picker->reject();
    }
};

MIRVOLA_TEST_MAIN(TestKitGallery)
#include "tst_kit_gallery.moc"
