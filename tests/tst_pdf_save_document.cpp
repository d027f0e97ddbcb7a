/*
 * Checks the shared save helpers behind document exports: the PDF path rules, cancel handling,
 * write failures raised as DocumentError, spreadsheets saved at the exact chosen path, and Qt's
 * save dialog in French. The SaveFileDialog seam answers the next request with a queued file name
 * or cancel, and records each request with its title, suggested name, extension and default
 * suffix. init resets the seam before every test, and written files go under m_dir.
 */
#include "core/document_error.h"
#include "core/widgets/save_document.h"
#include "core/widgets/startup.h"
#include "screens/admin/shared/documents_save.h"
#include "support/test_main.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestPdfSaveDocument : public QObject
{
    Q_OBJECT

private slots:
    void init() { SaveFileDialog::resetSeam(); }
    void pdfPath_data();
    void pdfPath();
    void pdfCancelled();
    void pdfWriteFailsWithItsText();
    void spreadsheetKeepsThePath();
    void spreadsheetWriteFailureIsReported();
    void invoiceFailurePassesOn();
    void dialogSpeaksFrenchInTheDocumentsFolder();

private:
    // One temporary directory for the whole test object, removed when the object is destroyed;
    // every test that writes puts its files there.
    QTemporaryDir m_dir;
};

void TestPdfSaveDocument::pdfPath_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // A .pdf suffix is appended unless the chosen name already ends in .pdf in any letter case, so
    // f.txt becomes f.txt.pdf.
    QTest::newRow("no extension") << "facture2"
                                  << "facture2.pdf";
    QTest::newRow("capitals kept") << "FACTURE.PDF"
                                   << "FACTURE.PDF";
    QTest::newRow("mixed case kept") << "f.Pdf"
                                     << "f.Pdf";
    QTest::newRow("other extension") << "f.txt"
                                     << "f.txt.pdf";
}

void TestPdfSaveDocument::pdfPath()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    const QString path = m_dir.filePath(chosen);
    SaveFileDialog::setNextFileName(path);
    const QByteArray bytes("%PDF-1.4 test");
    // The result carries the written path and its byte count, here 13 for "%PDF-1.4 test".
    const auto saved = savePdfDocument(bytes, QStringLiteral("x.pdf"), QStringLiteral("T"));
    QVERIFY(saved);
    QCOMPARE(saved->path, m_dir.filePath(written));
    QCOMPARE(saved->size, bytes.size());
    QFile f(saved->path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
}

void TestPdfSaveDocument::pdfCancelled()
{
    // The file count is taken first so the final check shows that none of the three calls wrote
    // anything.
    const QString before = QString::number(QDir(m_dir.path()).entryList(QDir::Files).size());
    SaveFileDialog::setNextCancel();
    QVERIFY(!saveDocumentAs("x", QStringLiteral("a.pdf"), QStringLiteral("T"), QStringLiteral("pdf")));
    SaveFileDialog::setNextFileName(QString()); // an empty path is a cancel too
    QVERIFY(!saveDocumentAs("x", QStringLiteral("a.pdf"), QStringLiteral("T"), QStringLiteral("pdf")));
    // Nothing queued: cancelled, no window.
    QVERIFY(!saveDocumentAs("x", QStringLiteral("a.pdf"), QStringLiteral("T"), QStringLiteral("pdf")));
    QCOMPARE(QString::number(QDir(m_dir.path()).entryList(QDir::Files).size()), before);
    // Each call records a request, the unanswered one included.
    QCOMPARE(SaveFileDialog::requests().size(), 3);
}

void TestPdfSaveDocument::pdfWriteFailsWithItsText()
{
    // The parent folders do not exist, so the write fails and the French message reaches the
    // caller in a DocumentError.
    SaveFileDialog::setNextFileName(m_dir.filePath(QStringLiteral("missing/folder/x.pdf")));
    try {
        saveDocumentAs("x", QStringLiteral("a.pdf"), QStringLiteral("T"));
        QFAIL("expected a failure");
    } catch (const DocumentError &e) {
        QCOMPARE(e.message(), QStringLiteral("Le fichier PDF n’a pas pu être créé."));
    }
}

void TestPdfSaveDocument::spreadsheetKeepsThePath()
{
    const QString path = m_dir.filePath(QStringLiteral("stock"));
    SaveFileDialog::setNextFileName(path);
    QVERIFY(saveDocumentAs("PK-data", QStringLiteral("produits.xlsx"),
                           QStringLiteral("Enregistrer la liste des produits"), QStringLiteral("xlsx")));
    QVERIFY(QFile::exists(path)); // no extension added
    QVERIFY(!QFile::exists(path + QStringLiteral(".xlsx")));
    const auto r = SaveFileDialog::requests().value(0);
    QCOMPARE(r.extension, QStringLiteral("xlsx"));
    // The request carries the xlsx extension with an empty default suffix, matching the file
    // written at the bare path.
    QVERIFY(r.defaultSuffix.isEmpty());
    SaveFileDialog::setNextCancel();
    QVERIFY(!saveSpreadsheetAs("PK", QStringLiteral("p.xlsx"), QStringLiteral("T")));
}

void TestPdfSaveDocument::spreadsheetWriteFailureIsReported()
{
    // A write that fails is the export's failure, not a success.
    SaveFileDialog::setNextFileName(m_dir.filePath(QStringLiteral("missing/stock.xlsx")));
    QVERIFY_THROWS_EXCEPTION(DocumentError, saveSpreadsheetAs("PK", QStringLiteral("p.xlsx"), QStringLiteral("T")));
#ifdef Q_OS_LINUX
    // /dev/full opens for writing but writes to it fail for lack of space; 1 << 20 is 1 048 576
    // bytes.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        // A full disk: the bytes do not all reach the file.
        SaveFileDialog::setNextFileName(QStringLiteral("/dev/full"));
        QVERIFY_THROWS_EXCEPTION(
            DocumentError, saveSpreadsheetAs(QByteArray(1 << 20, 'x'), QStringLiteral("p.xlsx"), QStringLiteral("T")));
    }
#endif
}

void TestPdfSaveDocument::invoiceFailurePassesOn()
{
    SaveFileDialog::setNextFileName(m_dir.filePath(QStringLiteral("missing/folder/facture")));
    // With only the invoice id set, a save into a missing folder must end in a DocumentError that
    // reaches the caller.
    QVERIFY_THROWS_EXCEPTION(DocumentError, FactureVentePdf::generate({.invoiceId = QStringLiteral("1")}));
}

// Qt's own save dialog, as the user gets it: French texts, the Documents folder and the
// proposed name.
void TestPdfSaveDocument::dialogSpeaksFrenchInTheDocumentsFolder()
{
    // The Qt French translations must install, or the button labels checked below would not be in
    // French.
    QVERIFY(installQtFrench(*qApp));
    const auto dialog =
        SaveFileDialog::dialogFor({QStringLiteral("Enregistrer la facture"), QStringLiteral("Facture_FV-1.pdf"),
                                   QStringLiteral("pdf"), QStringLiteral("pdf")},
                                  nullptr);
    // The non-native dialog is Qt's own widget tree, which has the fileNameEdit and buttonBox
    // children looked up by name below.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->show();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Canonical paths let a symlinked Documents folder still compare equal.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(documents).canonicalPath());
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text(),
             QStringLiteral("Facture_FV-1.pdf"));
    QStringList buttons;
    for (QPushButton *b :
         dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->findChildren<QPushButton *>())
        buttons << b->text().remove(QLatin1Char('&'));
    QVERIFY2(buttons.contains(QStringLiteral("Enregistrer")), qPrintable(buttons.join(QLatin1Char('|'))));
    QVERIFY2(buttons.contains(QStringLiteral("Annuler")), qPrintable(buttons.join(QLatin1Char('|'))));
    dialog->close();
}

MIRVOLA_TEST_MAIN(TestPdfSaveDocument)
#include "tst_pdf_save_document.moc"
