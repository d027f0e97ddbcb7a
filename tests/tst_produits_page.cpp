// The catalogue page driven as a user would, against the stand-in server: the list,
// search, creation, edit, deletion, the toolbar's fold and the export button.
#include "core/api_error.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/notification.h"
#include "core/widgets/save_document.h"
#include "screens/admin/produits/product_dialog.h"
#include "screens/admin/produits/product_export.h"
#include "screens/admin/produits/produits.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// The test owns the window that TestEnv::show creates. page is a QPointer, so it reads null once
// that window is destroyed in cleanup.
class TestProduitsPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;
    QPointer<ProduitsPage> page;

    // Shows the page at the given width and 900 high without waiting for its first load, so a test
    // can see the loading panel. toolbarFold opens at 1000.
    void open(int width = 1280)
    {
        page = TestEnv::show<ProduitsPage>(QSize(width, 900), window, TestEnv::Show{.waitLoaded = false});
    }
    // Polls until the list frame stops loading.
    void waitLoaded() { QTRY_VERIFY(!page->frame()->isLoading()); }
    Kit::PagedListFrame *frame() const { return page->frame(); }
    // Gives the object name of the frame's visible panel, or an empty string when no panel is
    // visible.
    QString panel() const { return frame()->visiblePanel() ? frame()->visiblePanel()->objectName() : QString(); }
    // Reads a cell's display text from the table's model, which is the text the test compares, not
    // what a drawn piece shows.
    QString cell(int row, int column) const
    {
        QAbstractItemModel *m = frame()->table()->model();
        return m->data(m->index(row, column)).toString();
    }
    // Every GET of the list's page feed, in order. Tests count these to see when a reload has
    // happened and read its query.
    QList<RecordedRequest> loads() const { return env->server().requestsTo("GET", "produits-v02"); }
    // Column 7 is ACTIONS in the header list, and its cell widget holds each row's buttons, found
    // by object name.
    template <typename T> T *rowWidget(int row, const char *name) const
    {
        return frame()->cellWidget(row, 7)->findChild<T *>(QString::fromLatin1(name));
    }
    // The page's ProductDialog child, or null when there is none. The tests wait on this to see
    // the dialog go away.
    ProductDialog *dialog() const { return page->findChild<ProductDialog *>(); }
    QLineEdit *field(const char *name) const { return dialog()->findChild<QLineEdit *>(QString::fromLatin1(name)); }
    // Clears the field with select-all and Backspace, then types key by key, so the field's edit
    // handlers react as they would to a user. This is how the public price gets recomputed.
    void retype(QLineEdit *f, const QString &text)
    {
        f->setFocus();
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClicks(f, text);
    }
    void typeSearch(const QString &text)
    {
        QLineEdit *s = frame()->searchEdit();
        QTest::keyClicks(s, text);
    }

private slots:
    // Each test starts from a reset environment, signed in, with the save-dialog seam reset.
    // Toasts are closed in cleanup.
    void init()
    {
        if (!env)
            env = std::make_unique<TestEnv>();
        else
            env->reset();
        env->signIn();
        SaveFileDialog::resetSeam();
    }
    // The toast host is cleared first, then toasts are closed, and only then is the window holding
    // the page destroyed.
    void cleanup()
    {
        ToastHost::instance().setHost(nullptr);
        TestEnv::closeToasts();
        window.reset();
    }

    void opensOnPageOne()
    {
        open();
        // Straight after open, before the first reply, the frame shows its loading panel.
        QCOMPARE(panel(), QStringLiteral("loadingPanel"));
        waitLoaded();
        // The shelves are fetched once, alongside the first page.
        QCOMPARE(env->server().countTo("GET", "rayons"), 1);
        QCOMPARE(loads().size(), 1);
        // The first load asks for page 1 with an empty search.
        QCOMPARE(loads().first().rawQuery, QStringLiteral("page=1&search="));
        QStringList headers;
        for (int c = 0; c < frame()->table()->model()->columnCount(); ++c)
            headers << frame()->table()->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"N°", "RAYONS", "DÉSIGNATIONS", "QTE", "PRIX PUBLIC", "PRIX CESSION",
                                       "DATE PÉREMPTION", "ACTIONS"}));
        // Ten rows per page. With the 30 products that exportsFromPage counts, this gives the
        // "Page 1 sur 3" checked below.
        QCOMPARE(frame()->table()->model()->rowCount(), 10);
        // The server lists by name: ACIDE ACÉTYLSALICYLIQUE first, on ANTALGIQUES.
        QCOMPARE(cell(0, 0), QStringLiteral("1"));
        QCOMPARE(cell(0, 2), QStringLiteral("ACIDE ACÉTYLSALICYLIQUE 100MG"));
        QCOMPARE(cell(0, 3), QStringLiteral("240"));
        // Prices use U+202F, a narrow no-break space, as the thousands separator: 3500 shows as "3
        // 500". The quantity 240 stays plain.
        QCOMPARE(cell(0, 4), QStringLiteral("3\u202F500"));
        QCOMPARE(cell(0, 6), QStringLiteral("2028-10-25"));
        // The shelf column is drawn as a pill piece, so its text is read from the record table,
        // not from the model.
        QCOMPARE(frame()->recordTable()->piece(0, 1, QStringLiteral("shelfPillLabel"))->text,
                 QStringLiteral("ANTALGIQUES"));
        QCOMPARE(frame()->findChild<QLabel *>("pagerLabel")->text(), QStringLiteral("Page 1 sur 3"));
        QVERIFY(!page->toolbarFolded());
        QCOMPARE(page->exporter()->text(), QStringLiteral("Exporter Excel"));
        // Rendered once the table has taken the card's width.
        QTRY_VERIFY(frame()->table()->width() >= frame()->searchEdit()->width());
        QCoreApplication::processEvents();
        TestEnv::pagePicture(window, "ProduitsPage");
    }

    void searchAndPages()
    {
        open();
        waitLoaded();
        typeSearch("PARA");
        QTRY_COMPARE(loads().size(), 2); // one request for the four letters
        QCOMPARE(loads().last().query("search"), QStringLiteral("PARA"));
        waitLoaded();
        QCOMPARE(frame()->table()->model()->rowCount(), 2);
        // Waiting for the load sent no extra request.
        QCOMPARE(loads().size(), 2);
        // Nothing matches: the empty panel of the catalogue.
        typeSearch("ZZZ");
        QTRY_COMPARE(loads().size(), 3);
        QTRY_COMPARE(panel(), QStringLiteral("emptyPanel"));
        QCOMPARE(frame()->findChild<QLabel *>("emptyTitleLabel")->text(), QStringLiteral("Aucun produit trouvé"));
    }

    // A failed load of the catalogue shows the failure's text and "Réessayer",
    // which loads again once the server answers; a 401 says the session has ended
    // and offers to sign in again instead.
    void failedLoadShowsTheFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("401") << 401;
    }
    void failedLoadShowsTheFailure()
    {
        QFETCH(int, status);
        env->server().setOverride("GET", "produits-v02",
                                  DevOverride{status, R"({"message":"panne"})", "application/json", 0, false, 1});
        open();
        // The failure is shown in the frame's panel, not as a toast.
        QTRY_COMPARE(panel(), QStringLiteral("failureState"));
        QVERIFY(!frame()->findChild<QLabel *>("failureText")->text().isEmpty());
        QVERIFY(TestEnv::toastTexts().isEmpty());
        // A 401 swaps the failure text for the session-ended text and relabels the retry button;
        // the test stops there.
        if (status == 401) {
            QCOMPARE(frame()->findChild<QLabel *>("failureText")->text(), ErrorText::sessionEnded());
            QCOMPARE(frame()->findChild<QPushButton *>("retryButton")->text(), QStringLiteral("Se reconnecter"));
            return;
        }
        // Retrying loads again and shows the table, for two loads in all.
        QTest::mouseClick(frame()->findChild<QPushButton *>("retryButton"), Qt::LeftButton);
        QTRY_COMPARE(panel(), QStringLiteral("tablePanel"));
        QCOMPARE(loads().size(), 2);
    }

    void createsProduct()
    {
        open();
        waitLoaded();
        // The search is set first, so the reload after creation can be checked to keep it.
        typeSearch("SIROP");
        QTRY_COMPARE(loads().size(), 2);
        waitLoaded();
        page->findChild<QPushButton *>("nouveauProduitButton")->click();
        QTRY_VERIFY(dialog());
        QCOMPARE(dialog()->findChild<QLabel *>("dialogTitleLabel")->text(),
                 QStringLiteral("Enregistrer un médicament"));
        auto *combo = dialog()->findChild<QComboBox *>("categorieCombo");
        // The shelf list fills in once the shelves have loaded, hence the wait for its 7 entries.
        QTRY_COMPARE(combo->count(), 7);
        combo->setCurrentIndex(3);
        // setCurrentIndex does not emit activated, so the signal is emitted as a user's pick
        // would. Index 3 is VITAMINES, which is sent as rayon_id 4.
        emit combo->activated(3); // VITAMINES
        // The name is typed in lower case and kept in upper case, as "SIROP DE ZINC" below shows.
        QTest::keyClicks(field("designationEdit"), "sirop de zinc");
        QTest::keyClicks(field("prixCessionEdit"), "500");
        // A cession price of 500 fills the public price with 700. Ticking TVA then raises it to
        // 826.
        QCOMPARE(field("prixPublicEdit")->text(), QStringLiteral("700"));
        dialog()->findChild<QCheckBox *>("tvaCheckBox")->click();
        QCOMPARE(field("prixPublicEdit")->text(), QStringLiteral("826"));
        QTest::keyClicks(field("quantiteEdit"), "40");
        QTest::keyClicks(field("qrcodeEdit"), "QR-77");
        // Three fields a row once the dialog has its window's width.
        QTRY_COMPARE(field("designationEdit")->mapTo(dialog(), QPoint(0, 0)).y(),
                     field("prixCessionEdit")->mapTo(dialog(), QPoint(0, 0)).y());
        TestEnv::savePicture(dialog(), TestEnv::outputPath(QStringLiteral("dialogs/ProductDialog.png")));

        // "Quitter" keeps what was typed with the page.
        dialog()->findChild<QPushButton *>("quitterButton")->click();
        QTRY_VERIFY(!dialog());
        page->findChild<QPushButton *>("nouveauProduitButton")->click();
        QTRY_VERIFY(dialog());
        // The reopened dialog still shows what was typed, in upper case, with the TVA price.
        QCOMPARE(field("designationEdit")->text(), QStringLiteral("SIROP DE ZINC"));
        QCOMPARE(field("prixPublicEdit")->text(), QStringLiteral("826"));

        // Clicking the date field opens a date picker inside the dialog, and 2028-06-30 is picked
        // in it.
        QTest::mouseClick(field("datePeremptionEdit"), Qt::LeftButton);
        Kit::DatePickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = dialog()->findChild<Kit::DatePickerDialog *>()));
        picker->pick(QDate(2028, 6, 30));
        auto *submit = dialog()->findChild<QPushButton *>("soumettreButton");
        submit->click();
        // The submit button is disabled as soon as it is clicked, while the POST is still on its
        // way.
        QVERIFY(!submit->isEnabled());
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Produit enregistré avec succès"), true));
        QTRY_VERIFY(!dialog());
        const auto sent = env->server().requestsTo("POST", "produits-store");
        QCOMPARE(sent.size(), 1);
        // The exact body: key order, the prices as doubles (500.0, 826.0), the quantity as an int
        // and the date as yyyy-MM-dd.
        QCOMPARE(sent.first().body, QByteArray(R"({"rayon_id":4,"designation":"SIROP DE ZINC","quantite":40,)"
                                               R"("prix_cession":500.0,"prix_public":826.0,"qrcode":"QR-77",)"
                                               R"("date_peremption":"2028-06-30"})"));
        // Page 1 of the same search, with the new product in it.
        QTRY_COMPARE(loads().size(), 3);
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=1&search=SIROP"));
        waitLoaded();
        // The SIROP search now lists three products.
        QCOMPARE(frame()->table()->model()->rowCount(), 3);

        // The next product starts on the same shelf with the TVA tick, every other field empty.
        page->findChild<QPushButton *>("nouveauProduitButton")->click();
        QTRY_VERIFY(dialog());
        QCOMPARE(dialog()->findChild<QComboBox *>("categorieCombo")->currentText(), QStringLiteral("VITAMINES"));
        QVERIFY(dialog()->findChild<QCheckBox *>("tvaCheckBox")->isChecked());
        for (const char *name : {"designationEdit", "prixCessionEdit", "prixPublicEdit", "quantiteEdit",
                                 "datePeremptionEdit", "qrcodeEdit"})
            QVERIFY2(field(name)->text().isEmpty(), name);
        dialog()->close();
    }

    void editsProduct()
    {
        open();
        waitLoaded();
        // Row 0 is ACIDE ACÉTYLSALICYLIQUE, which the PUT below addresses as product 30.
        rowWidget<QPushButton>(0, "modifierRowButton")->click();
        QTRY_VERIFY(dialog());
        QCOMPARE(dialog()->findChild<QLabel *>("dialogTitleLabel")->text(),
                 QStringLiteral("Modifier les informations du médicament"));
        QCOMPARE(field("designationEdit")->text(), QStringLiteral("ACIDE ACÉTYLSALICYLIQUE 100MG"));
        QCOMPARE(field("prixCessionEdit")->text(), QStringLiteral("2200"));
        QCOMPARE(field("prixPublicEdit")->text(), QStringLiteral("3500"));
        QCOMPARE(dialog()->findChild<QComboBox *>("categorieCombo")->currentText(), QStringLiteral("ANTALGIQUES"));
        // The new cession price of 500 recomputes the public price to 700.
        retype(field("prixCessionEdit"), "500");
        QCOMPARE(field("prixPublicEdit")->text(), QStringLiteral("700"));
        dialog()->findChild<QPushButton *>("modifierButton")->click();
        QVERIFY(frame()->isLoading()); // the list shows its bars while the change is saved
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Produit modifié avec succès"), true));
        QTRY_VERIFY(!dialog());
        waitLoaded();
        // Saving triggered exactly one reload of the list.
        QCOMPARE(loads().size(), 2);
        const auto put = env->server().requestsTo("PUT", "produits-update/30");
        QCOMPARE(put.size(), 1);
        QCOMPARE(put.first().json()["prix_public"].toDouble(), 700.0);
        // The table shows the saved prices once it has reloaded.
        QCOMPARE(cell(0, 4), QStringLiteral("700"));
        QCOMPARE(cell(0, 5), QStringLiteral("500"));
    }

    void deletesProduct()
    {
        open();
        waitLoaded();
        typeSearch("AMOX");
        QTRY_COMPARE(loads().size(), 2);
        waitLoaded();
        // Row 0 of the AMOX search is the product deleted as produits-delete/2.
        rowWidget<QPushButton>(0, "supprimerRowButton")->click();
        Kit::ConfirmDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = page->findChild<Kit::ConfirmDialog *>()));
        QCOMPARE(confirm->findChild<QLabel *>("confirmQuestionLabel")->text(),
                 QStringLiteral("Supprimer AMOXICILLINE + ACIDE CLAVULANIQUE 1G ?"));
        QCOMPARE(confirm->findChild<QLabel *>("confirmDetailLabel")->text(),
                 QStringLiteral("Catégorie : ANTIBIOTIQUES — cette action est irréversible."));
        QTRY_VERIFY(confirm->isVisible());
        // dialogPicture saves the confirm dialog's picture and returns a text, which must be
        // empty.
        const QString layout = TestEnv::dialogPicture(confirm, QStringLiteral("SupprimerProduitDialog"));
        QVERIFY2(layout.isEmpty(), qPrintable(layout));
        confirm->findChild<QPushButton *>("annulerButton")->click();
        QTRY_VERIFY(!page->findChild<Kit::ConfirmDialog *>());
        // Cancelling sends no DELETE.
        QCOMPARE(env->server().countTo("DELETE", "produits-delete/2"), 0);

        rowWidget<QPushButton>(0, "supprimerRowButton")->click();
        QTRY_VERIFY((confirm = page->findChild<Kit::ConfirmDialog *>()));
        confirm->findChild<QPushButton *>("confirmButton")->click();
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Produit supprimé avec succès"), true));
        QCOMPARE(env->server().countTo("DELETE", "produits-delete/2"), 1);
        // The reload keeps the search and goes back to page 1.
        QTRY_COMPARE(loads().size(), 3);
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=1&search=AMOX"));
        waitLoaded();
        QCOMPARE(frame()->table()->model()->rowCount(), 1);

        // A refused deletion says why and reloads nothing.
        env->server().setOverride("DELETE", "produits-delete/1",
                                  DevOverride{422, R"({"message":"Produit lié à des ventes"})"});
        rowWidget<QPushButton>(0, "supprimerRowButton")->click();
        QTRY_VERIFY((confirm = page->findChild<Kit::ConfirmDialog *>()));
        confirm->findChild<QPushButton *>("confirmButton")->click();
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Produit lié à des ventes"), false));
        // There is still no fourth load: a refused deletion leaves the list as it is.
        QCOMPARE(loads().size(), 3);
    }

    void noShelfPill()
    {
        // Product 5 loses its shelf in the server's table before the page opens.
        QJsonObject p = *env->server().findById("produits", 5);
        p.insert("rayon_id", QJsonValue::Null);
        env->server().replaceById("produits", p);
        open();
        waitLoaded();
        typeSearch("PARACÉTAMOL 500");
        QTRY_COMPARE(loads().size(), 2);
        waitLoaded();
        QCOMPARE(frame()->recordTable()->piece(0, 1, QStringLiteral("shelfPillLabel"))->text, QString());
        rowWidget<QPushButton>(0, "supprimerRowButton")->click();
        Kit::ConfirmDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = page->findChild<Kit::ConfirmDialog *>()));
        // With no shelf, the detail leaves nothing between "Catégorie :" and the dash, giving two
        // spaces.
        QCOMPARE(confirm->findChild<QLabel *>("confirmDetailLabel")->text(),
                 QStringLiteral("Catégorie :  — cette action est irréversible."));
        confirm->findChild<QPushButton *>("annulerButton")->click();
    }

    // At a card width of 779 the search box sits above the two buttons; at 780 all three share a row.
    void toolbarFold_data()
    {
        // inner is the card's width inside its layout margins. folded is whether the toolbar must
        // be folded at that width.
        QTest::addColumn<int>("inner");
        QTest::addColumn<bool>("folded");
        QTest::newRow("779") << 779 << true;
        QTest::newRow("780") << 780 << false;
    }
    void toolbarFold()
    {
        QFETCH(int, inner);
        QFETCH(bool, folded);
        open(1000);
        waitLoaded();
        QWidget *card = frame()->searchEdit()->parentWidget();
        // The card's width minus its layout's left and right margins.
        const auto innerWidth = [card] {
            const QMargins m = card->layout()->contentsMargins();
            return card->width() - m.left() - m.right();
        };
        // Resizes the window by the remaining difference, up to six times, until the inner width
        // matches. A window resize may not move the card's width one for one.
        for (int i = 0; i < 6 && innerWidth() != inner; ++i) {
            window->resize(window->width() + inner - innerWidth(), window->height());
            QCoreApplication::processEvents();
        }
        QCOMPARE(innerWidth(), inner);
        // The fold may follow the resize a few events later, hence the polling.
        QTRY_COMPARE(page->toolbarFolded(), folded);
        auto *nouveau = page->findChild<QPushButton *>("nouveauProduitButton");
        QCoreApplication::processEvents();
        const QRect search = frame()->searchEdit()->geometry();
        const QRect button(nouveau->mapTo(card, QPoint(0, 0)), nouveau->size());
        // When folded, the buttons sit under the search box and split the row into equal halves,
        // within a pixel. Otherwise they share its centre line, to its right.
        if (folded) {
            QVERIFY(button.top() >= search.bottom());
            QVERIFY(qAbs(nouveau->width() - page->exporter()->width()) <= 1); // equal halves
        } else {
            QCOMPARE(button.center().y(), search.center().y());
            QVERIFY(button.left() > search.right());
        }
    }

    // Junk records from the server: the list says its load failed (no row, no
    // "Page 1 sur 1000000000"), and its export makes no file and claims no success.
    void junkIsNeitherShownNorExported()
    {
        // Switches the server to answer with junk records until it is turned off again below.
        env->server().setHostile(Hostile::Kind::JunkRecords);
        open();
        QTRY_COMPARE(panel(), QStringLiteral("failureState"));
        QCOMPARE(frame()->findChild<QLabel *>("failureText")->text(), QStringLiteral("Réponse inattendue du serveur"));
        // The failed load leaves the frame with no rows.
        QVERIFY(frame()->rows().isEmpty());
        const QString path = TestEnv::documentPath(QStringLiteral("liste_produits_junk.xlsx"));
        QFile::remove(path);
        SaveFileDialog::setNextFileName(path);
        // The export's feed is junk too, so it ends with the "nothing to export" error toast alone
        // and writes no file.
        page->exporter()->click();
        QTRY_VERIFY(page->exporter()->isEnabled());
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{QStringLiteral("Aucun produit à exporter")});
        QVERIFY(TestEnv::hasToast(QStringLiteral("Aucun produit à exporter"), false));
        QVERIFY(!QFile::exists(path));
        // Once junk is turned off, the retry button loads the table normally.
        env->server().setHostile(std::nullopt);
        QTest::mouseClick(frame()->findChild<QPushButton *>("retryButton"), Qt::LeftButton);
        QTRY_COMPARE(panel(), QStringLiteral("tablePanel"));
    }

    void exportsFromPage()
    {
        open();
        waitLoaded();
        // The search narrows the table, but the export still fetches the whole catalogue.
        typeSearch("PARA"); // the file still holds the whole list
        QTRY_COMPARE(loads().size(), 2);
        const QString path = TestEnv::documentPath(QStringLiteral("liste_produits_catalogue.xlsx"));
        QFile::remove(path);
        SaveFileDialog::setNextFileName(path);
        page->exporter()->click();
        QCOMPARE(page->exporter()->text(), QStringLiteral("Exportation..."));
        // All 30 products are exported, not only the search's matches.
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("30 produits exportés avec succès"), true));
        QVERIFY(QFile::exists(path));
        // The export request carries no query, so the page's search is not sent.
        QCOMPARE(env->server().requestsTo("GET", "produits-excel").first().rawQuery, QString());
    }
};

MIRVOLA_TEST_MAIN(TestProduitsPage)
#include "tst_produits_page.moc"
