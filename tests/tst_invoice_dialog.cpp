// The shared invoice dialog: totals summed from the lines by the price key, the
// party and pharmacy texts, and "Telecharger" through the save seam with its toasts.
#include "core/format.h"
#include "core/infoetablissement.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/notification.h"
#include "core/widgets/save_document.h"
#include "documents/background.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "screens/admin/stocks/commande_list.h"
#include "support/amount_text.h"
#include "support/fixture.h"
#include "support/pdf_text.h"
#include "support/test_main.h"

#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

using namespace Kit;

namespace {

// Builds one invoice line as the dialog reads it: the designation nested under "produits", the
// quantity, and the price under the given key. Tests pass other keys to check that the dialog
// reads only the options' priceKey.
QJsonObject invoiceLine(const QString &name, const QJsonValue &qte, const QJsonValue &price,
                        const QString &key = QStringLiteral("prix_public"))
{
    return QJsonObject{{"produits", QJsonObject{{"designation", name}}}, {"quantite", qte}, {key, price}};
}

// Each totals row carries its own label named totalValueLabel, so the row widget is found first by
// name and its label's text returned.
QString totalOf(Shared::InvoiceDialog *d, const char *row)
{
    return d->findChild<QWidget *>(QString::fromLatin1(row))->findChild<QLabel *>("totalValueLabel")->text();
}

QString label(Shared::InvoiceDialog *d, const char *name)
{
    return d->findChild<QLabel *>(QString::fromLatin1(name))->text();
}

} // namespace

class TestInvoiceDialog : public QObject
{
    Q_OBJECT

private:
    // env lives for the whole class; window is made lazily by page() and dropped in cleanup(), so
    // each test starts from a fresh window.
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;

    // The first call makes a 1100×800 window, shows it and makes it the toast host, so toasts
    // raised by dialogs shown on it can be found by TestEnv.
    QWidget *page()
    {
        if (!window) {
            window = std::make_unique<QWidget>();
            window->resize(1100, 800);
            ToastHost::instance().setHost(window.get());
            window->show();
        }
        return window.get();
    }

private slots:
    // Signs in once and loads the user before any test opens a dialog.
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        env->signIn();
        UserManager::instance().loadUserNow();
    }

    // Held workers are released first so no document stays waiting, and toasts are closed before
    // the host is unset. Resetting the window destroys the dialogs shown on it, and the save seam
    // is reset so queued answers and recorded requests do not leak into the next test.
    void cleanup()
    {
        Documents::holdWorkers(false);
        TestEnv::closeToasts();
        ToastHost::instance().setHost(nullptr);
        window.reset();
        SaveFileDialog::resetSeam();
    }

    void totals_data()
    {
        // montant0 is the expected amount text of the first line (column 3); an empty value means
        // there is no line to check.
        QTest::addColumn<QJsonArray>("lines");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("remise");
        QTest::addColumn<QString>("montant0");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("net");
        // With no lines the total is "0", and the 500 discount is still taken off, giving a net of
        // "-500".
        QTest::newRow("no lines") << QJsonArray() << "prix_public" << 500.0 << QString() << "0"
                                  << "-500";
        // 3 × 1500 = 4500 for the line and the total, and 4500 − 500 = 4000 net; kNnbsp separates
        // the thousands groups.
        QTest::newRow("3 x 1500 less 500")
            << QJsonArray{invoiceLine("A", 3, 1500)} << "prix_public" << 500.0 << "4" + kNnbsp + "500"
            << "4" + kNnbsp + "500"
            << "4" + kNnbsp + "000";
        // 1234.6 is shown rounded to 1235 in the line, the total and the net.
        QTest::newRow("rounded price") << QJsonArray{invoiceLine("A", 1, 1234.6)} << "prix_public" << 0.0
                                       << "1" + kNnbsp + "235"
                                       << "1" + kNnbsp + "235"
                                       << "1" + kNnbsp + "235";
        // Row 0 shows 2 × 12500 = 25000, and the total adds 3 × 5000 to reach 40000.
        QTest::newRow("two lines") << QJsonArray{invoiceLine("A", 2, 12500), invoiceLine("B", 3, 5000)} << "prix_public"
                                   << 0.0 << "25" + kNnbsp + "000"
                                   << "40" + kNnbsp + "000"
                                   << "40" + kNnbsp + "000";
        // The price is read from "prix_cession" because priceKey names it: 10 × 800 = 8000, less
        // 1000 gives 7000.
        QTest::newRow("purchase key") << QJsonArray{invoiceLine("A", 10, 800, "prix_cession")} << "prix_cession"
                                      << 1000.0 << "8" + kNnbsp + "000"
                                      << "8" + kNnbsp + "000"
                                      << "7" + kNnbsp + "000";
        // A sum the client makes is shown whole, past what one server number holds.
        const QString g = kNnbsp;
        // Each line is 1000 × 999 999 999 999 = 999 999 999 999 000, and the two sum to 1 999 999
        // 999 998 000, every digit shown.
        QTest::newRow("beyond a million billions")
            << QJsonArray{invoiceLine("A", 1000, 999999999999.0), invoiceLine("B", 1000, 999999999999.0)}
            << "prix_public" << 0.0 << "999" + g + "999" + g + "999" + g + "999" + g + "000"
            << "1" + g + "999" + g + "999" + g + "999" + g + "998" + g + "000"
            << "1" + g + "999" + g + "999" + g + "999" + g + "998" + g + "000";
    }
    void totals()
    {
        QFETCH(QJsonArray, lines);
        QFETCH(QString, key);
        QFETCH(double, remise);
        QFETCH(QString, montant0);
        QFETCH(QString, total);
        QFETCH(QString, net);
        Shared::InvoiceDialogOptions o;
        o.priceKey = key;
        // InvoiceData is filled positionally: lines, date, number, discount, then two party
        // strings; the options carry only the price key.
        Shared::InvoiceDialog *d = Shared::_showFactureModal(
            page(), Shared::InvoiceData{lines, "2026-12-01", "FV-1", remise, "A B", "622"}, o);
        auto *table = d->findChild<RecordTable *>("invoiceLinesTable");
        // One table row for each line given.
        QCOMPARE(table->model()->rowCount(), lines.size());
        if (!montant0.isEmpty())
            QCOMPARE(table->cellText(0, 3), montant0);
        QCOMPARE(totalOf(d, "montantTotalRow"), total);
        // A zero discount shows as a bare "0"; any other goes through Format::money.
        QCOMPARE(totalOf(d, "remiseRow"), remise == 0 ? QStringLiteral("0") : Format::money(remise));
        QCOMPARE(totalOf(d, "montantNetRow"), net);
        d->close();
    }

    void textsOfASale()
    {
        // Null "nom" and "telephone" show as empty: the name label keeps the first name followed
        // by one space, and the telephone label ends after its prefix.
        const QJsonObject sale{
            {"identifiant", "FV-2026-0009"},
            {"date_facture", "2026-12-02"},
            {"remise", 0},
            {"client", QJsonObject{{"prenom", "Mamadou"}, {"nom", QJsonValue::Null}, {"telephone", QJsonValue::Null}}},
            {"ligne_vente", QJsonArray{invoiceLine("PARACÉTAMOL", 2, 500)}}};
        Shared::InvoiceDialog *d =
            Shared::_showFactureModal(page(), Shared::saleInvoiceData(sale), Shared::saleInvoiceOptions(nullptr));
        QCOMPARE(label(d, "partyNameLabel"), QStringLiteral("Mamadou "));
        QCOMPARE(label(d, "partyTelephoneLabel"), QStringLiteral("Téléphone : "));
        QCOMPARE(label(d, "invoiceNumberLabel"), QStringLiteral("No Facture : FV-2026-0009"));
        QCOMPARE(label(d, "invoiceDateLabel"), QStringLiteral("Date : 2026-12-02"));
        // The sale object has no pharmacy fields, so this name and address come from the
        // establishment details, not from the sale.
        QCOMPARE(label(d, "pharmacyNameLabel"), QStringLiteral("Pharmacie du Niger"));
        QCOMPARE(label(d, "addressLabel"), QStringLiteral("Avenue de la République , Conakry , Guinée"));
        QCOMPARE(d->actionButton()->text(), QStringLiteral("Telecharger"));
        // Waits until the dialog is shown, because the picture below needs the laid-out dialog.
        QTRY_VERIFY(d->isVisible());
        // The lines' table takes its height on being shown: the card's layout follows before the picture.
        TestEnv::savePicture(d, TestEnv::outputPath(QStringLiteral("invoice-dialog.png")));
        d->close();
    }

    // A 300-character text from the server is cut, whole in its tool tip; the
    // buttons stay within the dialog and the dialog within the screen.
    void longTextsElide_data()
    {
        // Each row puts 300 characters into one field: the invoice number on the sale, or the
        // first name or telephone on the client.
        QTest::addColumn<QString>("field");
        QTest::newRow("invoice number") << "identifiant";
        QTest::newRow("client name") << "prenom";
        QTest::newRow("telephone") << "telephone";
    }
    void longTextsElide()
    {
        QFETCH(QString, field);
        const QString longText = QString(300, QLatin1Char('9'));
        QJsonObject client{{"prenom", "Mamadou"}, {"nom", "Diallo"}, {"telephone", "622"}};
        QJsonObject sale{{"identifiant", "FV-1"},
                         {"date_facture", "2026-12-02"},
                         {"remise", 0},
                         {"ligne_vente", QJsonArray{invoiceLine("PARACÉTAMOL", 2, 500)}}};
        // "identifiant" belongs to the sale itself and the other fields to the client object.
        if (field == QLatin1String("identifiant"))
            sale.insert(field, longText);
        else
            client.insert(field, longText);
        // The client is inserted only after it is edited, so a long client field reaches the sale.
        sale.insert("client", client);
        Shared::InvoiceDialog *d =
            Shared::_showFactureModal(page(), Shared::saleInvoiceData(sale), Shared::saleInvoiceOptions(nullptr));
        QTRY_VERIFY(d->isVisible());
        const char *name = field == QLatin1String("identifiant") ? "invoiceNumberLabel"
                           : field == QLatin1String("prenom")    ? "partyNameLabel"
                                                                 : "partyTelephoneLabel";
        auto *shown = d->findChild<QLabel *>(QString::fromLatin1(name));
        // The label's text is not shortened: it still holds all 300 characters.
        QVERIFY(shown->text().contains(longText));
        // Retried because the tool tip can be set only after the label is laid out; it must equal
        // the full text.
        QTRY_COMPARE(shown->toolTip(), shown->text());
        // The dialog must fit within a 1366-pixel-wide screen; the message reports the width
        // found.
        QVERIFY2(d->width() <= 1366, qPrintable(QString::number(d->width())));
        for (QPushButton *b : {d->actionButton(), d->findChild<QPushButton *>("quitterButton")}) {
            // Each button's rectangle is mapped into the dialog's coordinates, so the check holds
            // whatever layouts lie between them.
            const QRect r(b->mapTo(d, QPoint(0, 0)), b->size());
            QVERIFY2(d->rect().contains(r), qPrintable(b->text()));
        }
        QCOMPARE(d->findChild<QLabel *>("invoiceDateLabel")->toolTip(), QString()); // short texts have none
        TestEnv::savePicture(d, TestEnv::outputPath(QStringLiteral("invoice-dialog-long-%1.png").arg(field)));
        d->close();
    }

    // Direction controls in server text are dropped; a negative discount is
    // unreadable, so it cannot raise the net.
    // A line that cannot be read is in neither the dialog nor its document, and
    // the dialog says so: the table, the totals and the PDF show one figure.
    void unreadableLineIsInNeitherTheDialogNorItsDocument_data()
    {
        // A sale invoice reads "prix_public" with the sale options; a purchase invoice reads
        // "prix_cession" with CommandeList's options.
        QTest::addColumn<bool>("purchase");
        QTest::newRow("sale invoice") << false;
        QTest::newRow("purchase invoice") << true;
    }
    void unreadableLineIsInNeitherTheDialogNorItsDocument()
    {
        QFETCH(bool, purchase);
        const QString key = purchase ? QStringLiteral("prix_cession") : QStringLiteral("prix_public");
        const QString path = TestEnv::documentPath(purchase ? QStringLiteral("facture-achat-illisible.pdf")
                                                            : QStringLiteral("facture-vente-illisible.pdf"));
        // The old file is removed, so the read-back sees only what this run writes.
        QFile::remove(path);
        // The second line has an empty designation and counts as unreadable. Had it been kept, it
        // would add 3 × 500 = 1500 to the 2 × 1000 = 2000, making 3500.
        const QJsonArray lines{
            invoiceLine("ZINC 20MG", 2, 1000, key),
            QJsonObject{{"produits", QJsonObject{{"designation", ""}}}, {"quantite", 3}, {key, 500}}};
        const Shared::InvoiceDialogOptions o =
            purchase ? CommandeList::invoiceOptions(nullptr) : Shared::saleInvoiceOptions(nullptr);
        Shared::InvoiceDialog *d =
            Shared::_showFactureModal(page(), Shared::InvoiceData{lines, "2026-12-01", QString(), 0, "A B", "622"}, o);
        auto *table = d->findChild<RecordTable *>("invoiceLinesTable");
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(totalOf(d, "montantTotalRow"), "2" + kNnbsp + "000");
        QCOMPARE(totalOf(d, "montantNetRow"), "2" + kNnbsp + "000");
        QLabel *note = d->findChild<QLabel *>("unreadableNoteLabel");
        QVERIFY(note && !note->isHidden());
        // The note counts the one dropped line.
        QCOMPARE(note->text(), QStringLiteral("1 enregistrement(s) illisible(s) non affiché(s)"));
        // dialogPicture returns its layout findings as text, and empty means none; the findings
        // are printed on failure.
        const QString layout = TestEnv::dialogPicture(d, QStringLiteral("InvoiceDialog_illisible"));
        QVERIFY2(layout.isEmpty(), qPrintable(layout));

        // The next save dialog will answer with this path instead of asking.
        SaveFileDialog::setNextFileName(path);
        QTest::mouseClick(d->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Facture téléchargée avec succès"), true));
        const QString text = PdfText::all(path);
        QVERIFY2(text.contains(QStringLiteral("ZINC 20MG")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("2 000")), qPrintable(text));
        // Neither the dropped line's 1500 nor the 3500 that would include it appears in the PDF.
        QVERIFY2(!text.contains(QStringLiteral("3 500")) && !text.contains(QStringLiteral("1 500")), qPrintable(text));
        d->close();
    }

    void serverTextsOutOfSense()
    {
        // The number, the first name and the telephone each carry direction-control characters,
        // which must be gone from the labels. First and last names are joined by a space.
        const QJsonObject sale{{"identifiant", QStringLiteral("FV-\u202Egnp.exe")},
                               {"date_facture", "2026-12-02"},
                               {"remise", -50},
                               {"client", QJsonObject{{"prenom", QStringLiteral("Awa\u2067")},
                                                      {"nom", "Bah"},
                                                      {"telephone", QStringLiteral("\u202E622 11 22 33\u202C")}}},
                               {"ligne_vente", QJsonArray{}}};
        Shared::InvoiceDialog *d =
            Shared::_showFactureModal(page(), Shared::saleInvoiceData(sale), Shared::saleInvoiceOptions(nullptr));
        QCOMPARE(label(d, "invoiceNumberLabel"), QStringLiteral("No Facture : FV-gnp.exe"));
        QCOMPARE(label(d, "partyNameLabel"), QStringLiteral("Awa Bah"));
        QCOMPARE(label(d, "partyTelephoneLabel"), QStringLiteral("Téléphone : 622 11 22 33"));
        // The −50 discount shows as "0", and with no lines the net stays "0" instead of rising to
        // 50.
        QCOMPARE(totalOf(d, "remiseRow"), QStringLiteral("0"));
        QCOMPARE(totalOf(d, "montantNetRow"), QStringLiteral("0"));
        d->close();
    }

    void telechargerWritesTheInvoice()
    {
        const QString path = TestEnv::documentPath(QStringLiteral("facture-vente.pdf"));
        QFile::remove(path);
        const QJsonObject sale{
            {"identifiant", "FV-2026-0010"},
            {"date_facture", "2026-12-03"},
            {"remise", 500},
            {"client", QJsonObject{{"prenom", "Fatoumata"}, {"nom", "Camara"}, {"telephone", "+224 620 00 00 01"}}},
            {"ligne_vente", QJsonArray{invoiceLine("AMOXICILLINE 500MG", 3, 1500)}}};
        // A busy flag is passed, so the test can check that it is released once the save ends.
        Shared::BusyFlag busy;
        Shared::InvoiceDialog *d =
            Shared::_showFactureModal(page(), Shared::saleInvoiceData(sale), Shared::saleInvoiceOptions(&busy));
        SaveFileDialog::setNextFileName(path);
        QTest::mouseClick(d->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Facture téléchargée avec succès"), true));
        // After success the flag is off and the button usable again.
        QVERIFY(!busy.isOn());
        QVERIFY(d->actionButton()->isEnabled());
        QCOMPARE(SaveFileDialog::requests().size(), 1);
        QCOMPARE(SaveFileDialog::requests().first().title, QStringLiteral("Enregistrer la facture"));
        // The suggested name is "Facture_" + the invoice number + ".pdf".
        QCOMPARE(SaveFileDialog::requests().first().suggestedName, QStringLiteral("Facture_FV-2026-0010.pdf"));
        const QString text = PdfText::all(path);
        QVERIFY2(text.contains(QStringLiteral("No Facture : FV-2026-0010")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Fatoumata Camara")));
        QVERIFY(text.contains(QStringLiteral("AMOXICILLINE 500MG")));
        // 3 × 1500 = 4500, less 500 gives 4000; the PDF text is matched with a plain space between
        // the groups.
        QVERIFY(text.contains(QStringLiteral("4 000")));
        d->close();
    }

    // While the document is made off the window's thread, every dialog of the page shows
    // the page's flag and the window keeps answering; a cancelled dialog says nothing, a
    // failed build gives the failure toast.
    void busyWhileMadeThenCancelOrFailure()
    {
        // Both dialogs below share these options, so they share the busy flag.
        Shared::BusyFlag busy;
        Shared::InvoiceDialogOptions o;
        o.busy = &busy;
        bool fail = false;
        // fail is captured by reference when the action runs and copied into the builder, so
        // setting it later changes only the next click's job.
        o.action = [&fail](const Shared::InvoiceData &) {
            // The job carries its kind, a builder returning the PDF bytes (or throwing), the
            // suggested name and the save title.
            return PdfJob{PdfJob::Kind::Invoice,
                          [fail]() -> QByteArray {
                              if (fail)
                                  throw std::runtime_error("disk full");
                              return QByteArray("%PDF-1.4");
                          },
                          QStringLiteral("f.pdf"), QStringLiteral("Enregistrer la facture")};
        };
        Shared::InvoiceDialog *d = Shared::_showFactureModal(page(), Shared::InvoiceData{}, o);
        // A second dialog shares the same flag; the QPointer turns null if that dialog is deleted.
        QPointer<Shared::InvoiceDialog> other = new Shared::InvoiceDialog(Shared::InvoiceData{}, o, page());
        other->open();
        // The next save dialog answers "cancel".
        SaveFileDialog::setNextCancel();
        // Held workers keep the build waiting, so the busy state can be watched; waiting() counts
        // the held builds and finished() the completed ones.
        Documents::holdWorkers(true);
        const int before = Documents::finished();
        QTest::mouseClick(d->actionButton(), Qt::LeftButton);
        QTRY_COMPARE(Documents::waiting(), 1);
        // Both dialogs show the busy state, because it comes from the shared flag, not from the
        // dialog that was pressed.
        for (Shared::InvoiceDialog *shown : {d, other.data()}) {
            QVERIFY(!shown->actionButton()->isEnabled());
            QCOMPARE(shown->actionButton()->text(), QStringLiteral("Génération..."));
        }
        // The busy label whole on its button, the spinner before it, whatever room
        // the row leaves: the button holds that width from the start.
        TestEnv::finishLayouts();
        QPushButton *action = d->actionButton();
        // The minimum width already covers the busy label's size hint, so the button cannot shrink
        // below it.
        QVERIFY(action->minimumWidth() >= action->sizeHint().width());
        QVERIFY2(action->width() >= action->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(action->width()).arg(action->sizeHint().width())));
        const QString findings = TestEnv::dialogPicture(d, QStringLiteral("InvoiceDialog-generation"));
        // The layout findings must not mention the action button.
        QVERIFY2(!findings.contains(QStringLiteral("actionButton")), qPrintable(findings));
        // The window answers meanwhile: a second press starts nothing, Quitter closes.
        QTest::mouseClick(other->actionButton(), Qt::LeftButton);
        QTest::mouseClick(other->findChild<QPushButton *>("quitterButton"), Qt::LeftButton);
        QTRY_VERIFY(!other->isVisible());
        // No save dialog is asked while the build is held: the dialog is asked only once the bytes
        // exist.
        QVERIFY(SaveFileDialog::requests().isEmpty());
        Documents::holdWorkers(false);
        // finished() rises by exactly one: the press on the other dialog started no second build.
        QTRY_COMPARE(Documents::finished(), before + 1);
        QCOMPARE(SaveFileDialog::requests().size(), 1);
        // The cancelled save made one request and raised no toast, and the button is back to its
        // idle text.
        QVERIFY(TestEnv::toastTexts().isEmpty());
        QVERIFY(d->actionButton()->isEnabled());
        QCOMPARE(d->actionButton()->text(), QStringLiteral("Telecharger"));

        fail = true;
        // This click's builder throws, which must give the error toast.
        QTest::mouseClick(d->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Erreur lors de la génération du PDF"), false));
        QVERIFY(d->actionButton()->isEnabled());
        QCOMPARE(d->actionButton()->text(), QStringLiteral("Telecharger"));
        QCOMPARE(SaveFileDialog::requests().size(), 1); // a failed build opens no dialog
        delete other.data();
        d->close();
    }

    // The dialog goes while its document is made: the save still ends with its toast
    // and the page's flag is released.
    void dialogClosedWhileTheDocumentIsMade()
    {
        Shared::BusyFlag busy;
        // The file name is queued before the click, so the save that ends after the dialog is gone
        // still has its answer.
        const QString path = TestEnv::documentPath(QStringLiteral("facture-vente-dialogue-ferme.pdf"));
        QFile::remove(path);
        SaveFileDialog::setNextFileName(path);
        const QJsonObject sale{
            {"identifiant", "FV-2026-0011"},
            {"date_facture", "2026-12-04"},
            {"client", QJsonObject{{"prenom", "Ibrahima"}, {"nom", "Sow"}, {"telephone", "623 40 50 60"}}},
            {"ligne_vente", QJsonArray{invoiceLine("PARACÉTAMOL 500MG", 2, 750)}}};
        QPointer<Shared::InvoiceDialog> d =
            Shared::_showFactureModal(page(), Shared::saleInvoiceData(sale), Shared::saleInvoiceOptions(&busy));
        Documents::holdWorkers(true);
        QTest::mouseClick(d->actionButton(), Qt::LeftButton);
        QTRY_COMPARE(Documents::waiting(), 1);
        // The document holds none of the threads Qt's painting waits on: the dialog paints.
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        QVERIFY(!d->grab().isNull());
        // The dialog is deleted while its build is held; releasing the workers must still save,
        // raise the success toast and clear the flag.
        delete d.data();
        Documents::holdWorkers(false);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Facture téléchargée avec succès"), true));
        QVERIFY(!busy.isOn());
        // value(0) gives an empty request if none was made, so the comparison fails instead of
        // reading past the list.
        QCOMPARE(SaveFileDialog::requests().value(0).suggestedName, QStringLiteral("Facture_FV-2026-0011.pdf"));
        QVERIFY(PdfText::all(path).contains(QStringLiteral("PARACÉTAMOL 500MG")));
    }

    // The page (owner of the flag) goes while the document is made: no save dialog, no toast.
    void pageClosedWhileTheDocumentIsMade()
    {
        // The flag is parented to owner, and the dialog is shown on owner, so deleting owner
        // deletes the flag with it.
        auto *owner = new QWidget(page());
        auto *busy = new Shared::BusyFlag(owner);
        SaveFileDialog::setNextFileName(TestEnv::documentPath(QStringLiteral("jamais.pdf")));
        Shared::InvoiceDialog *d = Shared::_showFactureModal(
            owner, Shared::InvoiceData{{}, "2026-12-04", "FV-9", 0, "A", "1"}, Shared::saleInvoiceOptions(busy));
        Documents::holdWorkers(true);
        const int before = Documents::finished();
        QTest::mouseClick(d->actionButton(), Qt::LeftButton);
        QTRY_COMPARE(Documents::waiting(), 1);
        // Deleted while the build is held, so the build ends with its page gone.
        delete owner;
        Documents::holdWorkers(false);
        QTRY_COMPARE(Documents::finished(), before + 1);
        // Lets any queued completion run before checking that none asked a save dialog or raised a
        // toast.
        QCoreApplication::processEvents();
        QVERIFY(SaveFileDialog::requests().isEmpty());
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }
};

MIRVOLA_TEST_MAIN(TestInvoiceDialog)
#include "tst_invoice_dialog.moc"
