// The product row the till and the credit sale share, on its own: its cells in
// tab order, what picking a product fills in, and what clearing the search drops.
#include "core/widgets/kit/autocomplete_field.h"
#include "screens/admin/ventes/sale_product_row.h"
#include "support/test_main.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

Q_DECLARE_METATYPE(SaleProductRow::Options)

namespace {

QJsonObject doliprane()
{
    return QJsonObject{{"id", 31},
                       {"designation", "DOLIPRANE 1000MG"},
                       {"prix_public", 1000},
                       {"quantite", 50},
                       {"rayon", QJsonObject{{"rayons", "ANTALGIQUES"}}}};
}

// A window holding one row, with the stretch each cell was placed with.
struct RowForm
{
    explicit RowForm(const SaleProductRow::Options &options)
    {
        auto *layout = new QHBoxLayout(&window);
        row = new SaleProductRow(
            options, &window,
            [&, layout](QWidget *cell, int stretch) {
                layout->addWidget(cell, stretch);
                stretches.append(stretch);
            },
            &window);
    }
    QWidget window;
    SaleProductRow *row = nullptr;
    QList<int> stretches;
};

} // namespace

class TestSaleProductRow : public QObject
{
    Q_OBJECT

private slots:
    void cellsInTabOrder_data()
    {
        QTest::addColumn<SaleProductRow::Options>("options");
        SaleProductRow::Options till;
        till.searchDelayMs = 300;
        till.focusDelayMs = 100;
        till.ajouterHeight = 42;
        till.emptyText = QStringLiteral("Aucun produit trouvé");
        SaleProductRow::Options credit;
        credit.searchDelayMs = 350;
        credit.focusDelayMs = 100;
        credit.ajouterHeight = 48;
        QTest::newRow("till") << till;
        QTest::newRow("credit sale") << credit;
    }
    void cellsInTabOrder()
    {
        QFETCH(SaleProductRow::Options, options);
        RowForm form(options);
        QCOMPARE(form.stretches, (QList<int>{3, 1, 1, 0}));
        QCOMPARE(form.row->search()->objectName(), QStringLiteral("searchEdit"));
        QCOMPARE(form.row->quantite()->objectName(), QStringLiteral("quantiteEdit"));
        QCOMPARE(form.row->rayon()->objectName(), QStringLiteral("rayonEdit"));
        QCOMPARE(form.row->ajouter()->objectName(), QStringLiteral("ajouterButton"));
        QCOMPARE(form.row->ajouter()->height(), options.ajouterHeight);
        QVERIFY(!form.row->rayon()->isEnabled()); // the shelf is shown, never typed
        // Tab goes from the search to the quantity, the shelf and "Ajouter".
        const QList<QWidget *> order{form.row->quantite(), form.row->rayon(), form.row->ajouter()};
        QWidget *w = form.row->search();
        for (QWidget *next : order) {
            do
                w = w->nextInFocusChain();
            while (w != next && !(w->focusPolicy() & Qt::TabFocus));
            QCOMPARE(w, next);
        }
    }

    // A pick fills the quantity with 1 and the shelf, then hands the quantity the
    // focus; clearing the search drops the pick and any reply on its way.
    void pickThenClear()
    {
        SaleProductRow::Options options;
        options.searchDelayMs = 300;
        options.focusDelayMs = 100;
        options.ajouterHeight = 42;
        RowForm form(options);
        form.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form.window));
        Kit::AutocompleteField *search = form.row->search();
        search->setFocus();
        search->setOptions({{QStringLiteral("DOLIPRANE 1000MG"), doliprane()}});
        search->pick(0);
        QCOMPARE(form.row->selectedProduct(), std::optional<qint64>(31));
        QCOMPARE(form.row->quantite()->text(), QStringLiteral("1"));
        QCOMPARE(form.row->rayon()->text(), QStringLiteral("ANTALGIQUES"));
        QTRY_VERIFY(form.row->quantite()->hasFocus());
        QCOMPARE(form.row->quantite()->selectedText(), QStringLiteral("1"));

        form.row->setResults({doliprane()});
        search->setSearching(true);
        const quint64 before = form.row->nextSearch();
        form.row->viderRecherche();
        QVERIFY(form.row->currentSearch() != before);
        QVERIFY(!form.row->selectedProduct());
        QVERIFY(!search->hasPick());
        QVERIFY(!form.row->isSearching());
        QVERIFY(form.row->results().isEmpty());
        QVERIFY(search->options().isEmpty());
        // The fields keep what they hold until the form clears them.
        QCOMPARE(form.row->quantite()->text(), QStringLiteral("1"));
        form.row->clearFields();
        QVERIFY(form.row->quantite()->text().isEmpty());
        QVERIFY(form.row->rayon()->text().isEmpty());
    }
};

MIRVOLA_TEST_MAIN(TestSaleProductRow)
#include "tst_sale_product_row.moc"
