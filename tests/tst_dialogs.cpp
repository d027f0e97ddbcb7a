// The confirmation and edit dialogs as one family: they cancel only through Esc,
// "Annuler" or their close button, Enter in a field never cancels, the action is
// disabled while its request runs, and their texts wrap without being cut at any
// length, and no part of a card is left unpainted (black on a desktop without a
// compositor). Each is opened from its page as the user would and pictured once
// under test-output/dialogs/.
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/clients/clients.h"
#include "screens/admin/fournisseurs/fournisseurs.h"
#include "screens/admin/produits/perimes_page.h"
#include "screens/admin/produits/rayon_page.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "screens/admin/shared/settlement_dialogs.h"
#include "screens/admin/stocks/nouvelle_commande.h"
#include "screens/admin/ventes/journal_vente.h"
#include "screens/admin/ventes/nouvelle_vente.h"
#include "support/backdrop.h"
#include "support/fixture.h"
#include "support/layout_check.h"
#include "support/test_main.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

using Factory = std::function<QWidget *()>;

// Every wrapped label of the dialog shows its whole text: it is as tall as its
// text needs at its width and lies inside the card (or inside the scrolling
// text block), and no two visible texts or buttons overlap.
QString cutText(Kit::ActionDialog *dialog)
{
    QWidget *card = dialog->card();
    const QRect cardRect(QPoint(0, 0), card->size());
    QList<QWidget *> shown;
    for (QWidget *w : card->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(dialog) || !(qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w); label && label->wordWrap() && !label->text().isEmpty()) {
            if (label->height() < label->heightForWidth(label->width()))
                return QStringLiteral("%1 cut: %2 < %3")
                    .arg(label->objectName())
                    .arg(label->height())
                    .arg(label->heightForWidth(label->width()));
        }
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty()) {
            if (button->width() < button->fontMetrics().horizontalAdvance(button->text()))
                return QStringLiteral("%1 narrower than its text").arg(button->objectName());
        }
        // Inside the scrolling text block only the block must sit in the card.
        QWidget *anchor = w;
        for (QWidget *p = w->parentWidget(); p && p != card; p = p->parentWidget())
            if (qobject_cast<QScrollArea *>(p))
                anchor = p;
        const QRect r(anchor->mapTo(card, QPoint(0, 0)), anchor->size());
        if (!cardRect.contains(r))
            return QStringLiteral("%1 outside the card").arg(w->objectName());
        shown << w;
    }
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            const QRect a(shown[i]->mapTo(card, QPoint(0, 0)), shown[i]->size());
            const QRect b(shown[j]->mapTo(card, QPoint(0, 0)), shown[j]->size());
            if (shown[i]->parentWidget() == shown[j]->parentWidget() && a.intersects(b))
                return QStringLiteral("%1 overlaps %2").arg(shown[i]->objectName(), shown[j]->objectName());
        }
    const QRect window(dialog->mapFromGlobal(dialog->parentWidget()->window()->mapToGlobal(QPoint(0, 0))),
                       dialog->parentWidget()->window()->size());
    if (!window.contains(QRect(card->mapTo(dialog, QPoint(0, 0)), card->size())))
        return QStringLiteral("the card lies outside the window");
    return {};
}

// The text of the last line of a word-wrapped label as it is laid out.
QString lastLine(const QLabel *label)
{
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine last;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        last = line;
    }
    layout.endLayout();
    return label->text().mid(last.textStart(), last.textLength()).trimmed();
}

QList<RecordedRequest> sent(const DevServer &server, const QByteArray &method)
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : server.requests())
        if (r.method == method)
            out << r;
    return out;
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;
    QPointer<QWidget> page;

    // The page in a window of the size a pharmacy's screen has.
    void open(const Factory &make, QSize size = QSize(1366, 768))
    {
        TestEnv::show(
            size, window,
            [&](QWidget *parent) {
                page = make();
                page->setParent(parent);
                return page.data();
            },
            TestEnv::Show{.activate = true});
    }
    template <class T> T *child(const QString &name) const
    {
        T *w = nullptr;
        [&] { QTRY_VERIFY((w = window->findChild<T *>(name))); }();
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    Kit::ActionDialog *dialog(const QString &name) const
    {
        Kit::ActionDialog *d = nullptr;
        [&] { QTRY_VERIFY((d = window->findChild<Kit::ActionDialog *>(name)) && d->isVisible()); }();
        return d;
    }
    // The named button of the table's first row, once the rows are shown.
    QPushButton *rowButton(const char *table, const char *name) const
    {
        auto *t = child<Kit::RecordTable>(QString::fromLatin1(table));
        QPushButton *b = nullptr;
        [&] {
            QTRY_VERIFY(t->model()->rowCount() > 0 && (b = t->actionButton(0, QString::fromLatin1(name))) != nullptr);
        }();
        return b;
    }
    // Waits for the dialog's entry animation to end, then keeps its picture.
    void picture(Kit::ActionDialog *d, const QString &name)
    {
        const QString layout = TestEnv::dialogPicture(d, name);
        QVERIFY2(layout.isEmpty(), qPrintable(layout));
        const QString cut = cutText(d);
        QVERIFY2(cut.isEmpty(), qPrintable(name + QStringLiteral(": ") + cut));
    }

    Kit::ActionDialog *openRename()
    {
        open([] { return new RayonPage; });
        QTest::mouseClick(rowButton("rayonTable", "modifierButton"), Qt::LeftButton);
        return dialog("editRayonDialog");
    }
    Kit::ActionDialog *openSheet(bool clients)
    {
        open([clients]() -> QWidget * {
            if (clients)
                return new ClientsPage;
            return new FournisseursPage;
        });
        QTest::mouseClick(rowButton("recordsTable", "modifierButton"), Qt::LeftButton);
        return dialog("editSheet");
    }

private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }
    void init()
    {
        env->reset();
        env->signIn();
    }
    void cleanup()
    {
        window.reset();
        TestEnv::closeToasts();
    }

    // Every kind of kit window drawn as a desktop without a compositor shows a
    // translucent window: onto black, nothing black inside its card. The picture
    // on black goes beside the others.
    void noBlackInsideTheCard_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind :
             {"confirmation", "cart edit", "edit over a veil", "invoice", "payment", "settlement history", "toast"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void noBlackInsideTheCard()
    {
        QFETCH(QString, kind);
        open([] { return new QWidget; });
        QWidget *shown = nullptr;
        const auto edit = [this](Kit::DialogLook look) {
            auto *d = new Kit::ActionDialog(look, page);
            Kit::DialogHeader head;
            head.icon = Icons::Icon::Edit;
            head.iconColour = Theme::brand;
            head.title = QStringLiteral("Modifier la quantité");
            head.titleFont = Theme::font(17, QFont::Bold);
            // Spaced as the cart's quantity dialog is in the client.
            head.iconSize = 22;
            head.gap = 10;
            d->addHeader(head);
            d->addSpacing(12);
            d->addDivider(Theme::grey200);
            d->addSpacing(14);
            Kit::DialogText name;
            name.text = QStringLiteral("AMOXICILLINE 500 MG GÉLULES BOÎTE DE 12");
            name.font = Theme::font(14, QFont::DemiBold);
            d->addText(name);
            d->addSpacing(14);
            Kit::DialogField f;
            f.edit = new QLineEdit(d);
            Kit::_inputDecoration(f.edit, Kit::InputLook::Sales);
            f.row = Kit::_labeledField(f.edit, QStringLiteral("Nouvelle quantité"));
            f.text = QStringLiteral("3");
            d->addField(f);
            d->addSpacing(22);
            d->setButtons(Kit::cartEditButtons(QStringLiteral("Enregistrer")));
            d->open();
            return d;
        };
        if (kind == QLatin1String("confirmation")) {
            shown = Kit::_confirmDelete(page, QStringLiteral("Voulez-vous vraiment supprimer ce produit ?"),
                                        QStringLiteral("Cette action est irréversible."), [] {});
        } else if (kind == QLatin1String("cart edit")) {
            shown = edit(Kit::cartEditLook(420));
        } else if (kind == QLatin1String("edit over a veil")) {
            Kit::DialogLook look;
            look.veil = 90;
            shown = edit(look);
        } else if (kind == QLatin1String("invoice")) {
            const QJsonArray lines{QJsonObject{
                {"produits", QJsonObject{{"designation", "PARACETAMOL 500"}}}, {"quantite", 2}, {"prix_public", 1500}}};
            shown = Shared::_showFactureModal(page,
                                              Shared::InvoiceData{lines, "2026-12-01", "FV-1", 0, "Awa Diallo", "622"},
                                              Shared::InvoiceDialogOptions());
        } else if (kind == QLatin1String("payment")) {
            shown = Shared::_showPaymentModal(page, 7, 25000, false,
                                              {QStringLiteral("Espèces"), QStringLiteral("Orange Money")});
        } else if (kind == QLatin1String("settlement history")) {
            const QJsonArray settlements{QJsonObject{{"id", 1},
                                                     {"montant", 5000},
                                                     {"created_at", "2026-03-02T10:00:00"},
                                                     {"mode_paiement", QJsonObject{{"libelle", "Espèces"}}},
                                                     {"user", QJsonObject{{"name", "Awa"}}}}};
            shown = Shared::_showUserModal(page, settlements);
        } else {
            showAppToast(QStringLiteral("Produit modifié avec succès"), true);
            QTRY_VERIFY(!TestEnv::toasts().isEmpty());
            shown = TestEnv::toasts().last();
        }
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        TestEnv::settleAnimations(); // entry animations
        const QString name = QStringLiteral("OnBlack-") + QString(kind).replace(QLatin1Char(' '), QLatin1Char('-'));
        QVERIFY(Backdrop::onBlack(shown).save(TestEnv::dialogPath(name)));
        const QString black = Backdrop::blackArea(shown);
        QVERIFY2(black.isEmpty(), qPrintable(black));
    }

    // Esc, "Annuler" and the close button each close the rename without sending.
    void cancelPaths_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("Annuler") << "annuler";
        QTest::newRow("close button") << "close";
    }
    void cancelPaths()
    {
        QFETCH(QString, how);
        QPointer<Kit::ActionDialog> d = openRename();
        auto *name = d->findChild<QLineEdit *>("nomRayonEdit");
        QTRY_VERIFY(name->hasFocus());
        QTest::keyClicks(name, "X");
        if (how == "esc")
            QTest::keyClick(name, Qt::Key_Escape);
        else if (how == "annuler")
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        else
            QTest::mouseClick(d->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
        QTRY_VERIFY(!d);
        QCOMPARE(sent(env->server(), "PUT").size(), 0);
    }

    // A stray click beside the card (on the veil or on the window behind) keeps
    // the dialog and what was typed in it.
    void clickOutsideKeepsTheDialog_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::newRow("shelf rename, on its veil") << true;
        QTest::newRow("client sheet, on the window") << false;
    }
    void clickOutsideKeepsTheDialog()
    {
        QFETCH(bool, rename);
        QPointer<Kit::ActionDialog> d = rename ? openRename() : openSheet(true);
        QLineEdit *field = d->fields().first();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, "typed");
        const QString typed = field->text();
        if (rename)
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::qWait(50); // what does not happen: a close the click would have queued
        QVERIFY(d && d->isVisible());
        QCOMPARE(field->text(), typed);
    }

    // Enter in a field of the client or supplier sheet sends nothing and keeps the
    // sheet with its edits; Enter on the focused action button presses it.
    void enterInTheSheet_data()
    {
        QTest::addColumn<bool>("clients");
        QTest::newRow("client") << true;
        QTest::newRow("supplier") << false;
    }
    void enterInTheSheet()
    {
        QFETCH(bool, clients);
        QPointer<Kit::ActionDialog> d = openSheet(clients);
        const QString stem = clients ? QStringLiteral("clients") : QStringLiteral("fournisseurs");
        auto *nom = d->findChild<QLineEdit *>("editNomEdit");
        nom->setFocus();
        nom->selectAll();
        QTest::keyClicks(nom, "diallo");
        for (QLineEdit *f : d->fields()) {
            QTest::keyClick(f, Qt::Key_Return);
            QTest::keyClick(f, Qt::Key_Enter, Qt::KeypadModifier);
        }
        QTest::qWait(50); // what does not happen: a close or a write the keys would have queued
        QVERIFY(d && d->isVisible());
        QCOMPARE(nom->text(), QStringLiteral("DIALLO"));
        QCOMPARE(sent(env->server(), "PUT").size(), 0);

        d->actionButton()->setFocus();
        QTest::keyClick(d->actionButton(), Qt::Key_Return);
        QTRY_VERIFY(!d);
        const auto puts = sent(env->server(), "PUT");
        QCOMPARE(puts.size(), 1);
        QVERIFY(puts.first().path.startsWith(stem + QStringLiteral("-update/")));
        QVERIFY(QString::fromUtf8(puts.first().body).contains(QStringLiteral("nom=DIALLO")));
    }

    // While the change is under way its button is disabled: a second press sends nothing.
    void busyDisablesTheAction_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::newRow("shelf rename") << true;
        QTest::newRow("client sheet") << false;
    }
    void busyDisablesTheAction()
    {
        QFETCH(bool, rename);
        QPointer<Kit::ActionDialog> d = rename ? openRename() : openSheet(true);
        const QString path =
            rename ? QStringLiteral("rayons-update/1")
                   : QStringLiteral("clients-update/%1")
                         .arg(qobject_cast<PartyRecordsPage *>(page.data())->rows().at(0)["id"].toInteger());
        env->server().setOverride("PUT", path, DevOverride{200, "{}", "application/json", 0, true});
        QPushButton *action = d->actionButton();
        QTest::mouseClick(action, Qt::LeftButton);
        QTRY_VERIFY(d->isBusy());
        QVERIFY(!action->isEnabled());
        QTest::mouseClick(action, Qt::LeftButton);
        // Enter again, wherever the focus went when the button was disabled.
        QTest::keyClick(d->fields().first(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(d && d->isVisible());
        // It looks busy: a spinner in place of its label.
        QWidget *spin = d->findChild<QWidget *>("dialogBusySpinner");
        QVERIFY(spin && spin->isVisible());
        QVERIFY(action->text().isEmpty());
        picture(d, rename ? QStringLiteral("RayonEditDialog-busy") : QStringLiteral("ClientEditSheet-busy"));
        // The one request may reach the in-process server only now on a loaded
        // machine; the repeated clicks and Enters must not have added another.
        QTRY_COMPARE(sent(env->server(), "PUT").size(), 1);
        QTest::qWait(50); // what does not happen: a second PUT, sent with the first, would be in by now
        QCOMPARE(sent(env->server(), "PUT").size(), 1);
    }

    // A confirmation's texts wrap at its width and size it: at every length the
    // whole text shows (scrolling inside the card past the window's height).
    void longTextsWrap_data()
    {
        QTest::addColumn<int>("questionWords");
        QTest::addColumn<int>("detailWords");
        QTest::newRow("short") << 3 << 4;
        QTest::newRow("two lines") << 12 << 10;
        QTest::newRow("a paragraph") << 40 << 60;
        QTest::newRow("one long word") << 1 << 1;
        QTest::newRow("longer than the window") << 120 << 600;
    }
    void longTextsWrap()
    {
        QFETCH(int, questionWords);
        QFETCH(int, detailWords);
        open([] { return new QWidget; });
        auto words = [](int n) {
            QStringList w;
            for (int i = 0; i < n; ++i)
                w << (n == 1 ? QStringLiteral("PARACÉTAMOL-CODÉINE-500MG-COMPRIMÉS-EFFERVESCENTS")
                             : QStringLiteral("mot%1").arg(i));
            return w.join(QLatin1Char(' '));
        };
        Kit::ConfirmOptions o;
        o.question = QStringLiteral("Supprimer ") + words(questionWords) + QStringLiteral(" ?");
        o.detail = words(detailWords) + QStringLiteral("\n\nCette action est irréversible.");
        QPointer<Kit::ConfirmDialog> d = Kit::_confirmDelete(page, o, [] {});
        QTRY_VERIFY(d && d->isVisible());
        QVERIFY(d->width() >= Kit::ConfirmDialog::kWidth);
        const QString cut = cutText(d);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        // The last words can be reached: the text block scrolls to them.
        auto *scroll = d->findChild<QScrollArea *>("dialogTextScroll");
        auto *detail = d->findChild<QLabel *>("confirmDetailLabel");
        scroll->ensureWidgetVisible(detail, 0, 0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        const QRect detailInView(detail->mapTo(scroll->viewport(), QPoint(0, 0)), detail->size());
        QVERIFY(detailInView.bottom() <= scroll->viewport()->height() + 1);
        if (questionWords == 40)
            picture(d, QStringLiteral("ConfirmDialog-long"));
        d->reject();
    }

    // The day's closing at 1366×768: the text under the title, with its last
    // sentence, whole.
    void closingConfirmationShowsItsWholeText()
    {
        open([] { return new JournalVentePage; });
        QTest::mouseClick(child<QPushButton>("cloturerButton"), Qt::LeftButton);
        Kit::ActionDialog *d = dialog("confirmDialog");
        auto *title = d->findChild<QLabel *>("confirmQuestionLabel");
        auto *text = d->findChild<QLabel *>("confirmDetailLabel");
        QCOMPARE(title->text(), QStringLiteral("Clôture des ventes"));
        QVERIFY(text->text().endsWith(QStringLiteral("Cette action est irréversible.")));
        const QRect titleRect(title->mapTo(d, QPoint(0, 0)), title->size());
        const QRect textRect(text->mapTo(d, QPoint(0, 0)), text->size());
        QVERIFY(titleRect.bottom() < textRect.top());
        QVERIFY(text->height() >= text->heightForWidth(text->width()));
        QCOMPARE(d->findChild<QPushButton *>("confirmButton")->text(), QStringLiteral("Clôturer"));
        picture(d, QStringLiteral("ClotureVentesDialog"));
    }

    // The shelf's question keeps its words together with its question mark.
    void shelfDeleteQuestionIsWhole()
    {
        open([] { return new RayonPage; });
        QTest::mouseClick(rowButton("rayonTable", "supprimerButton"), Qt::LeftButton);
        Kit::ActionDialog *d = dialog("confirmDialog");
        auto *question = d->findChild<QLabel *>("confirmQuestionLabel");
        QCOMPARE(question->text(), QStringLiteral("Voulez-vous vraiment supprimer ce rayon ?"));
        QVERIFY2(lastLine(question) != QStringLiteral("?"), qPrintable(lastLine(question)));
        QVERIFY(question->height() >= question->heightForWidth(question->width()));
        picture(d, QStringLiteral("RayonDeleteDialog"));
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        QCOMPARE(sent(env->server(), "DELETE").size(), 0);
    }

    // A toast about an open dialog leaves that dialog's buttons in reach.
    void toastKeepsClearOfTheDialogsButtons()
    {
        open([] { return new QWidget; });
        Shared::InvoiceDialog *d =
            Shared::_showFactureModal(page, Shared::InvoiceData{QJsonArray{}, "2026-12-01", "FV-1", 0, "A B", "622"},
                                      Shared::InvoiceDialogOptions());
        QTRY_VERIFY(d->isVisible());
        QTRY_VERIFY(QApplication::activeModalWidget() == d);
        auto *quitter = d->findChild<QPushButton *>("quitterButton");
        showAppToast(QStringLiteral("Aucune imprimante sélectionnée"), false);
        ToastWidget *toast = TestEnv::toasts().last();
        // Where the toast stops counts, not where it slides through: a loaded
        // machine may still be moving it after its nominal entry time.
        TestEnv::settleAnimations();
        QVERIFY(TestEnv::toasts().contains(toast));
        const QRect q(quitter->mapToGlobal(QPoint(0, 0)), quitter->size());
        const QRect a(d->actionButton()->mapToGlobal(QPoint(0, 0)), d->actionButton()->size());
        QVERIFY2(!toast->boxGeometry().intersects(q), "the toast covers Quitter");
        QVERIFY(!toast->boxGeometry().intersects(a));
        QVERIFY(TestEnv::savePicture(d, TestEnv::dialogPath(QStringLiteral("InvoiceDialog-toast"))));
        d->close();
    }

    // A line's edit refused before sending says why in a bar that leaves the
    // dialog's fields, the quantity it speaks of first, and its buttons in sight.
    void cartEditBarKeepsClearOfItsField_data()
    {
        QTest::addColumn<bool>("order");
        QTest::addColumn<QString>("typed");
        QTest::newRow("sale line, 0") << false << "0";
        QTest::newRow("sale line, decimal") << false << "2.5";
        QTest::newRow("order line, 0") << true << "0";
    }
    void cartEditBarKeepsClearOfItsField()
    {
        QFETCH(bool, order);
        QFETCH(QString, typed);
        QJsonObject line{{"id", 1}, {"user_id", 1}, {"produit_id", 5}, {"quantite", 2}, {"prix_public", 5000}};
        if (order) {
            line.insert("prix_cession", 4000);
            line.insert("date_peremption", "2028-01-31");
        }
        env->server().setTable(order ? "paniers_achats" : "paniers", QJsonArray{line});
        open([order]() -> QWidget * {
            if (order)
                return new NouvelleCommandePage;
            return new NouvelleVentePage;
        });
        QTest::mouseClick(rowButton("cartTable", "modifierButton"), Qt::LeftButton);
        Kit::ActionDialog *d = dialog(order ? "editLigneDialog" : "editQuantiteDialog");
        auto *field = d->findChild<QLineEdit *>(order ? "editQuantiteEdit" : "nouvelleQuantiteEdit");
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::mouseClick(d->findChild<QPushButton *>("enregistrerButton"), Qt::LeftButton);
        auto *bar = d->findChild<QLabel *>("snackBar");
        QVERIFY(bar && bar->isVisible());
        QVERIFY2(LayoutCheck::coveredControls(bar).isEmpty(), qPrintable(LayoutCheck::coveredControls(bar).join(", ")));
        QCOMPARE(sent(env->server(), "PUT").size(), 0);
        const QString name =
            QStringLiteral("%1-refused-%2")
                .arg(order ? "LigneCommandeDialog" : "QuantiteVenteDialog", typed == "0" ? "zero" : "decimal");
        picture(d, name);
        QVERIFY(TestEnv::windowsPicture(window.get(), TestEnv::dialogPath(name + QStringLiteral("-window"))));
        d->close();
    }

    // A pre-filled number is selected when its field takes the focus, by a click
    // or by Tab, and by a click into it after a pick gave it the focus, so typing
    // replaces it; a number the user typed is left to the caret.
    void prefilledNumberIsReplaced_data()
    {
        QTest::addColumn<QString>("prefilled");
        QTest::addColumn<QString>("how"); // click, tab, focused (as a pick does, then a click), typed
        QTest::addColumn<QString>("after");
        QTest::newRow("1, clicked") << "1"
                                    << "click"
                                    << "2";
        QTest::newRow("1, tabbed") << "1"
                                   << "tab"
                                   << "2";
        QTest::newRow("1, picked then clicked") << "1"
                                                << "focused"
                                                << "2";
        QTest::newRow("12 500, clicked") << "12 500"
                                         << "click"
                                         << "2";
        QTest::newRow("a name is not selected") << "ABC"
                                                << "click"
                                                << "ABC2";
        QTest::newRow("the user's own number") << "1"
                                               << "typed"
                                               << "52";
    }
    void prefilledNumberIsReplaced()
    {
        QFETCH(QString, prefilled);
        QFETCH(QString, how);
        QFETCH(QString, after);
        open([] { return new QWidget; });
        auto *before = new QLineEdit(page);
        auto *field = new QLineEdit(page);
        auto *col = new QVBoxLayout(page);
        col->addWidget(before);
        col->addWidget(field);
        field->setText(prefilled);
        field->setCursorPosition(int(prefilled.size()));
        Kit::selectNumberOnFocus(field);
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        const QPoint end(field->width() - 4, field->height() / 2);
        if (how == QLatin1String("tab")) {
            QTest::keyClick(before, Qt::Key_Tab);
        } else if (how == QLatin1String("focused")) {
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
            QApplication::processEvents();
            QTest::mouseClick(field, Qt::LeftButton, {}, end);
        } else {
            QTest::mouseClick(field, Qt::LeftButton, {}, end);
        }
        QTRY_VERIFY(field->hasFocus());
        QApplication::processEvents();
        if (how == QLatin1String("typed")) {
            QTest::keyClicks(field, "5");
            QCOMPARE(field->text(), QStringLiteral("5"));
            QTest::mouseClick(field, Qt::LeftButton, {}, end);
            QApplication::processEvents();
        }
        QTest::keyClicks(field, "2");
        QCOMPARE(field->text(), after);
    }

    // The withdrawal of expired stock and the client and supplier sheets, pictured.
    void pictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("withdrawal") << "RetraitPerimesDialog";
        QTest::newRow("client sheet") << "ClientEditSheet";
        QTest::newRow("supplier sheet") << "FournisseurEditSheet";
        QTest::newRow("shelf rename") << "RayonEditDialog";
    }
    void pictures()
    {
        QFETCH(QString, name);
        Kit::ActionDialog *d = nullptr;
        if (name == "RetraitPerimesDialog") {
            open([] { return new PerimesPage; });
            auto *perimes = qobject_cast<PerimesPage *>(page.data());
            QTRY_VERIFY(perimes->retirerButton()->isEnabled());
            QTest::mouseClick(perimes->retirerButton(), Qt::LeftButton);
            d = dialog("retraitDialog");
        } else if (name == "RayonEditDialog") {
            d = openRename();
        } else {
            d = openSheet(name == "ClientEditSheet");
        }
        QVERIFY(d);
        picture(d, name);
    }
};

MIRVOLA_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
