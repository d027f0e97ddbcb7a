// The staff page against the stand-in server: the list, its failures and empty
// panel, the form that sends nothing, the sideways body, and the role dialog.
#include "core/api_error.h"
#include "core/widgets/kit/flow_layout.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/admin_table.h"
#include "screens/admin/page_table.h"
#include "screens/admin/users/roles_permissions_dialog.h"
#include "screens/admin/users/user_page.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Compact JSON for a test body; anything that is not an array goes through toObject(), so a scalar
// would be encoded as {}.
QByteArray jsonBytes(const QJsonValue &v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

// Each test gets a fresh signed-in TestEnv; window holds the shown page and is destroyed before
// the environment.
class TestUserPage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;
    // A QPointer, so it turns null if the window deletes the page.
    QPointer<UserPage> page;

    // Aborts the whole run with the missing name instead of handing back a null pointer.
    template <class T> T *child(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }

    // The window slot is filled in by TestEnv::show, and the page pointer is kept for the lookups
    // below.
    void openPage(int width = 1400, int height = 900) { page = TestEnv::show<UserPage>(QSize(width, height), window); }

    // Null when the page shows its failure or empty state instead of a table; tests rely on that.
    Kit::RecordTable *table() const { return page->findChild<Kit::RecordTable *>(QStringLiteral("usersTable")); }
    // Column 7 holds the roles button; any other widget there, or one not named "rolesButton",
    // gives null.
    QToolButton *rolesButton(int row) const
    {
        auto *button = qobject_cast<QToolButton *>(table()->cellWidget(row, 7));
        return button && button->objectName() == QLatin1String("rolesButton") ? button : nullptr;
    }
    // Empty unless the failure label exists and is visible.
    QString errorShown() const
    {
        auto *l = page->findChild<QLabel *>(QStringLiteral("failureText"));
        return l && l->isVisible() ? l->text() : QString();
    }
    // Searches the whole window, not the page, for the snack bar labels.
    QStringList snackTexts() const
    {
        QStringList out;
        for (QLabel *l : window->findChildren<QLabel *>(QStringLiteral("snackBar")))
            out << l->text();
        return out;
    }

    // Null when the row has no roles button. After the click it waits for a visible dialog in the
    // window; the wait's result is dropped, so callers check the returned pointer.
    RolesPermissionsDialog *openRolesOfRow(int row)
    {
        QToolButton *button = rolesButton(row);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        RolesPermissionsDialog *dialog = nullptr;
        (void)QTest::qWaitFor([&] {
            dialog = window->findChild<RolesPermissionsDialog *>();
            return dialog && dialog->isVisible();
        });
        return dialog;
    }

    // The per-module state text, which reads "Aucun", "Partiel" or "Tout" in these tests.
    static QString stateOf(RolesPermissionsDialog *d, const QString &module)
    {
        return d->findChild<QLabel *>(QStringLiteral("stateLabel_") + module)->text();
    }
    static QCheckBox *moduleBox(RolesPermissionsDialog *d, const QString &module)
    {
        return d->findChild<QCheckBox *>(QStringLiteral("moduleCheckBox_") + module);
    }
    // Widget names join module and action, e.g. "actionCheckBox_Produits_Ajouter".
    static QCheckBox *actionBox(RolesPermissionsDialog *d, const QString &module, const QString &action)
    {
        return d->findChild<QCheckBox *>(QStringLiteral("actionCheckBox_%1_%2").arg(module, action));
    }
    static QWidget *chip(RolesPermissionsDialog *d, const QString &module, const QString &action)
    {
        return d->findChild<QWidget *>(QStringLiteral("actionChip_%1_%2").arg(module, action));
    }

private slots:
    // Every test starts signed in; the no-token case calls reset() itself.
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->signIn();
    }
    // The window goes first so its widgets are gone before the environment they use.
    void cleanup()
    {
        window.reset();
        env.reset();
    }

    // One GET "users" carrying a JSON Content-Type and the Bearer token; the staff list kept by
    // the page must not hold passwords.
    void listsTheStaffOfThePharmacy()
    {
        openPage();
        const QList<RecordedRequest> sent = env->server().requestsTo("GET", QStringLiteral("users"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent[0].header("Authorization"), "Bearer " + env->token().toUtf8());
        QVERIFY(page->staff().has_value());
        for (const QJsonValue &u : *page->staff())
            QVERIFY(!u.toObject().contains(QStringLiteral("password"))); // the server never sends it

        // The count in the heading equals the number of rows.
        QCOMPARE(child<QLabel>("usersCountLabel")->text(), QStringLiteral("Liste des utilisateurs (2)"));
        Kit::RecordTable *t = table();
        QVERIFY(t && t->isVisible());
        QCOMPARE(t->model()->rowCount(), 2);
        // Expected texts of row 0 in columns 0 to 6; column 7 holds the roles button instead of
        // text.
        const QStringList first{QStringLiteral("1"),
                                QStringLiteral("MRV000101"),
                                QStringLiteral("Aïssatou Diallo"),
                                QStringLiteral("+224 620 11 22 33"),
                                QStringLiteral("admin@mirvola.test"),
                                QStringLiteral("O+"),
                                QStringLiteral("Actif")};
        // Reads the cells of row 0 in order, compared one by one with the list above.
        for (int c = 0; c < first.size(); ++c)
            QCOMPARE(t->cellText(0, c), first[c]);
        QCOMPARE(t->cellText(1, 2), QStringLiteral("Mamadou Camara"));
        QCOMPARE(t->cellText(1, 5), QStringLiteral("A+"));
        QToolButton *roles = rolesButton(1);
        QCOMPARE(roles->toolTip(), QStringLiteral("Gérer les rôles"));
        QVERIFY(errorShown().isEmpty());

        // The page fits the window once its layout has settled: no vertical scrolling.
        QTRY_COMPARE(child<QScrollArea>("verticalScroll")->verticalScrollBar()->maximum(), 0);
        QVERIFY(TestEnv::pagePicture(window, QStringLiteral("UserPage")));
    }

    // Status 0 and an empty body fill the no-token row, since no request is sent then; a 200 whose
    // body is an object or broken JSON still counts as a failure.
    void failedLoadShowsOneText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("token");
        QTest::newRow("no token") << 0 << QByteArray() << false;
        QTest::newRow("401") << 401 << QByteArray(R"({"message":"Unauthenticated."})") << true;
        QTest::newRow("500") << 500 << QByteArray("<html>boom</html>") << true;
        QTest::newRow("object instead of array") << 200 << QByteArray(R"({"data":[]})") << true;
        QTest::newRow("not json") << 200 << QByteArray("[{") << true;
    }
    // Every row ends in the kit's failure state: text, retry button, and neither table nor empty
    // panel. Except after a 401, a retry against a healthy server brings the table.
    void failedLoadShowsOneText()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, token);
        if (!token) {
            // Dropping the environment's state leaves the page with no token.
            env->reset();
        } else {
            env->server().setOverride("GET", QStringLiteral("users"), DevOverride{status, body});
        }
        openPage();
        // The kit's failure state: the failure's text and "Réessayer".
        QVERIFY(!errorShown().isEmpty());
        // The page's own error text equals the one on screen.
        QCOMPARE(*page->errorText(), errorShown());
        QVERIFY(child<QPushButton>("retryButton")->isVisible());
        QVERIFY(!table());
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("usersEmptyState")));
        // Without a token nothing is sent.
        QCOMPARE(env->server().countTo("GET", QStringLiteral("users")), token ? 1 : 0);
        // A 401 stops here: its button signs in again rather than retrying.
        if (status == 401) {
            // A session the server no longer knows is not tried again: its button signs in again.
            QCOMPARE(errorShown(), ErrorText::sessionEnded());
            QCOMPARE(child<QPushButton>("retryButton")->text(), QStringLiteral("Se reconnecter"));
            return;
        }

        // "Réessayer" once the server answers brings the staff.
        if (!token)
            env->signIn();
        // Removes the failing answer so the retry gets the default staff list.
        env->server().clearOverrides();
        QTest::mouseClick(child<QPushButton>("retryButton"), Qt::LeftButton);
        QTRY_VERIFY(table());
        QVERIFY(!page->errorText());
        // Rows with a token count the failed read plus the retry; the no-token row only the retry.
        QCOMPARE(env->server().countTo("GET", QStringLiteral("users")), token ? 2 : 1);
    }

    // An empty array shows the empty panel and its two texts, with neither table nor count
    // heading.
    void emptyListShowsThePanel()
    {
        env->server().setOverride("GET", QStringLiteral("users"), DevOverride{200, "[]"});
        openPage();
        QVERIFY(child<QWidget>("usersEmptyState")->isVisible());
        // Collects every label text inside the panel.
        const QStringList texts = [this] {
            QStringList out;
            for (QLabel *l : child<QWidget>("usersEmptyState")->findChildren<QLabel *>())
                out << l->text();
            return out;
        }();
        QVERIFY(texts.contains(QStringLiteral("Aucun utilisateur trouvé")));
        QVERIFY(texts.contains(QStringLiteral("Ajoutez un utilisateur via le formulaire ci-dessus")));
        QVERIFY(!table());
        QVERIFY(!page->findChild<QLabel *>(QStringLiteral("usersCountLabel")));
    }

    // A user with an id, a name and missing keys is a row with empty cells; a
    // record without its id or its name (or an element that is no record) is no
    // user at all.
    void missingKeysLeaveCellsEmpty()
    {
        // Only two rows survive. id 5 with nom "Bah" stays; {}, the record without id and the
        // nested array go; id "6" with no nom and a null prenom has no name; id 7 with nom "  "
        // and prenom "" counts as nameless too; the last, id "6" with prenom "Awa" and a null nom,
        // stays. A text id is accepted.
        const QJsonArray users{
            QJsonObject{{"id", 5}, {"nom", "Bah"}, {"statut", "Suspendu"}},
            QJsonObject{},
            QJsonObject{{"nom", "Sans identifiant"}, {"statut", "Actif"}},
            QJsonArray{},
            QJsonObject{{"id", "6"}, {"prenom", QJsonValue()}, {"email", QJsonValue()}},
            QJsonObject{{"id", 7}, {"nom", "  "}, {"prenom", ""}, {"email", "sans@nom.test"}},
            QJsonObject{{"id", "6"}, {"nom", QJsonValue()}, {"prenom", "Awa"}, {"email", QJsonValue()}}};
        env->server().setOverride("GET", QStringLiteral("users"), DevOverride{200, jsonBytes(users)});
        openPage();
        Kit::RecordTable *t = table();
        QCOMPARE(child<QLabel>("usersCountLabel")->text(), QStringLiteral("Liste des utilisateurs (2)"));
        QCOMPARE(t->model()->rowCount(), 2);
        // Column 2 joins prenom, a space and nom, so an absent prenom gives " Bah" and a null nom
        // gives "Awa ".
        QCOMPARE(t->cellText(0, 2), QStringLiteral(" Bah"));
        QCOMPARE(t->cellText(1, 2), QStringLiteral("Awa "));
        // Column 1 stays empty when its key is missing.
        QCOMPARE(t->cellText(0, 1), QString());
        QCOMPARE(t->cellText(1, 4), QString());
        // The group column keeps its chip even with no text in it.
        QCOMPARE(t->cellText(0, 5), QString()); // an empty group chip
        QVERIFY(t->piece(0, 5, QStringLiteral("chip")));
        QCOMPARE(t->cellText(0, 6), QStringLiteral("Suspendu"));
        // The status column, unlike the group column, has no chip when the record lacks a status.
        QVERIFY(!t->piece(1, 6, QStringLiteral("chip"))); // no status in the record: no chip at all
    }

    // Fills the form and clicks save: no request is sent, the fields keep their values, and
    // neither a toast, a snack bar nor the dropdown's error appears.
    void theFormSendsNothing()
    {
        openPage();
        // The request count before typing, compared after the save click.
        const int before = env->server().requests().size();
        QTest::keyClicks(child<QLineEdit>("prenomEdit"), QStringLiteral("Sandiro"));
        QTest::keyClicks(child<QLineEdit>("emailEdit"), QStringLiteral("s@exemple.com"));
        auto *genre = child<Kit::RequiredDropdown>("genreDropdown");
        QCOMPARE(genre->comboBox()->placeholderText(), QStringLiteral("Sélectionner"));
        genre->comboBox()->setFocus();
        // Key_Down from the placeholder, with nothing chosen yet, selects the first item,
        // "Masculin".
        QTest::keyClick(genre->comboBox(), Qt::Key_Down);
        QCOMPARE(page->chosenGender(), QStringLiteral("Masculin"));
        auto *groupe = child<Kit::RequiredDropdown>("groupeDropdown");
        // Eight blood groups, "AB+" at index 4.
        QCOMPARE(groupe->comboBox()->count(), 8);
        QCOMPARE(groupe->comboBox()->itemText(4), QStringLiteral("AB+"));

        auto *enregistrer = child<QPushButton>("enregistrerButton");
        QVERIFY(enregistrer->isEnabled());
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        QTest::qWait(50); // what does not happen: time for a write to reach the in-process server
        QCOMPARE(env->server().requests().size(), before);
        QCOMPARE(child<QLineEdit>("prenomEdit")->text(), QStringLiteral("Sandiro"));
        QCOMPARE(genre->comboBox()->currentText(), QStringLiteral("Masculin"));
        // With a gender chosen, the dropdown's error label stays hidden after the click.
        QVERIFY(!genre->findChild<QLabel *>(QStringLiteral("dropdownErrorLabel"))->isVisible());
        QVERIFY(TestEnv::toastTexts().isEmpty());
        QVERIFY(snackTexts().isEmpty());
    }

    // Breakpoints of the form grid: from 1400 four items a line, from 900 three, from 600 two,
    // below that one full-width item. The subtracted amounts give 20 per gap: 1400 gives (1400 −
    // 60) / 4 = 335, 1399 gives 453, 899 gives 439.5, 599 gives 599.
    void formItemWidths_data()
    {
        QTest::addColumn<qreal>("available");
        QTest::addColumn<qreal>("width");
        QTest::newRow("1400") << 1400.0 << (1400.0 - 60) / 4;
        QTest::newRow("1399") << 1399.0 << (1399.0 - 40) / 3;
        QTest::newRow("900") << 900.0 << (900.0 - 40) / 3;
        QTest::newRow("899") << 899.0 << (899.0 - 20) / 2;
        QTest::newRow("600") << 600.0 << (600.0 - 20) / 2;
        QTest::newRow("599") << 599.0 << 599.0;
    }
    void formItemWidths()
    {
        QFETCH(qreal, available);
        QFETCH(qreal, width);
        // QCOMPARE on qreal is a fuzzy comparison, so fractional widths such as 439.5 compare as
        // expected.
        QCOMPARE(UserPage::formItemWidth(available), width);
    }

    // At 1600 wide the first field takes the width formItemWidth gives for the items area, within
    // a pixel of rounding.
    void formItemsLineUpInTheCard()
    {
        openPage(1600, 900);
        auto *items = child<QWidget>("formItems");
        const int w = items->width();
        const int expected = int(UserPage::formItemWidth(w));
        auto *prenom = child<QLineEdit>("prenomEdit");
        QVERIFY(qAbs(prenom->width() - expected) <= 1);
        // Four items a line from 1400 up: the fifth starts the second line.
        QWidget *genre = child<QWidget>("genreDropdown");
        // The gender dropdown starts a new line: left edge at 0 and below the first field's
        // wrapper.
        QCOMPARE(genre->x(), 0);
        QVERIFY(genre->y() > prenom->parentWidget()->y());
    }

    // The body fits a narrow page: the users table scrolls sideways inside its card,
    // and the page itself does not.
    void narrowContentScrollsSideways()
    {
        // At 900 × 800 the outer sideways area has no horizontal range and the table fits its
        // viewport. Scrolling the table's own bar to its end brings row 0's roles button fully
        // into view.
        openPage(900, 800);
        auto *sideways = child<QScrollArea>("sidewaysScroll");
        QTRY_VERIFY(table()->model()->rowCount() > 0);
        QCOMPARE(sideways->horizontalScrollBar()->maximum(), 0);
        QVERIFY(table()->width() <= sideways->viewport()->width());
        QScrollBar *own = table()->horizontalScrollBar();
        own->setValue(own->maximum());
        QWidget *roles = table()->cellWidget(0, 7);
        QVERIFY(roles);
        const QRect inView(roles->mapTo(table()->viewport(), QPoint(0, 0)), roles->size());
        QVERIFY(table()->viewport()->rect().contains(inView));
        // The banner is outside the sideways area and keeps its place.
        auto *title = page->findChild<QLabel *>(QStringLiteral("breadTitleLabel"));
        // The banner title is not inside the sideways area.
        QVERIFY(!sideways->isAncestorOf(title));
    }

    // Its own label only: a label no page claims is a failure to see.
    void shellOpensItForItsLabelAndUnknownOnes()
    {
        // Each widget made is owned by the unique_ptr and deleted at the end of its iteration;
        // only "Utilisateurs" must yield a UserPage.
        for (const QString &label : {QStringLiteral("Utilisateurs"), QStringLiteral("Inconnu")}) {
            const PageTable::Entry &e = PageTable::lookup(0, label);
            std::unique_ptr<QWidget> made(PageTable::create(e));
            QCOMPARE(qobject_cast<UserPage *>(made.get()) != nullptr, label == QStringLiteral("Utilisateurs"));
        }
    }

    // The dialog for row 0 opens with its title, the user's name, and every default module at
    // "Aucun" with its box unchecked.
    void rolesDialogTicksAndStates()
    {
        openPage();
        RolesPermissionsDialog *d = openRolesOfRow(0);
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("rolesTitleLabel"))->text(),
                 QStringLiteral("Rôles & permissions"));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("rolesNameLabel"))->text(), QStringLiteral("Aïssatou Diallo"));
        for (const QString &m : RolesPermissionsDialog::defaultModules()) {
            QCOMPARE(stateOf(d, m), QStringLiteral("Aucun"));
            QCOMPARE(moduleBox(d, m)->checkState(), Qt::Unchecked);
        }

        // A tap on the chip outside its box grants the action.
        QWidget *ajouter = chip(d, QStringLiteral("Produits"), QStringLiteral("Ajouter"));
        // The click lands 4 px from the chip's right edge, halfway down, away from the chip's own
        // checkbox.
        QTest::mouseClick(ajouter, Qt::LeftButton, {}, QPoint(ajouter->width() - 4, ajouter->height() / 2));
        QVERIFY(actionBox(d, QStringLiteral("Produits"), QStringLiteral("Ajouter"))->isChecked());
        // One action granted makes the module partial, and its box shows the third state.
        QCOMPARE(stateOf(d, QStringLiteral("Produits")), QStringLiteral("Partiel"));
        QCOMPARE(moduleBox(d, QStringLiteral("Produits"))->checkState(), Qt::PartiallyChecked);

        // The module box on a partial module grants all three, then withdraws all three.
        QTest::mouseClick(moduleBox(d, QStringLiteral("Produits")), Qt::LeftButton);
        QCOMPARE(stateOf(d, QStringLiteral("Produits")), QStringLiteral("Tout"));
        QCOMPARE(moduleBox(d, QStringLiteral("Produits"))->checkState(), Qt::Checked);
        // Every default action of the module is now granted.
        for (const QString &a : RolesPermissionsDialog::defaultActions())
            QVERIFY(d->permission(QStringLiteral("Produits"), a));
        QTest::mouseClick(moduleBox(d, QStringLiteral("Produits")), Qt::LeftButton);
        QCOMPARE(stateOf(d, QStringLiteral("Produits")), QStringLiteral("Aucun"));
        // An empty module gains all three too.
        QTest::mouseClick(moduleBox(d, QStringLiteral("Dépenses")), Qt::LeftButton);
        QCOMPARE(stateOf(d, QStringLiteral("Dépenses")), QStringLiteral("Tout"));

        // The chip's own box toggles its action; the other modules stay as they were.
        QTest::mouseClick(actionBox(d, QStringLiteral("Vente"), QStringLiteral("Supprimer")), Qt::LeftButton);
        QVERIFY(d->permission(QStringLiteral("Vente"), QStringLiteral("Supprimer")));
        QVERIFY(!d->permission(QStringLiteral("Vente"), QStringLiteral("Ajouter")));
        QTest::mouseClick(actionBox(d, QStringLiteral("Vente"), QStringLiteral("Supprimer")), Qt::LeftButton);
        QVERIFY(!d->permission(QStringLiteral("Vente"), QStringLiteral("Supprimer")));
        QCOMPARE(stateOf(d, QStringLiteral("Client")), QStringLiteral("Aucun"));

        QVERIFY(TestEnv::pagePicture(d, QStringLiteral("RolesPermissionsDialog")));

        // Saving sends no request: the count before the click is compared after it.
        const int before = env->server().requests().size();
        QPointer<RolesPermissionsDialog> guard(d);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("enregistrerButton")), Qt::LeftButton);
        // Either the dialog object is gone or it is hidden.
        QTRY_VERIFY(!guard || !guard->isVisible());
        // Nothing stores permissions, so the bar says they were not kept.
        QCOMPARE(snackTexts(), QStringList{QStringLiteral("Permissions non enregistrées : aucun enregistrement "
                                                          "n'existe encore pour Aïssatou Diallo")});
        // The bar's style sheet carries the error colour.
        const QString barStyle = window->findChild<QLabel *>(QStringLiteral("snackBar"))->styleSheet();
        QVERIFY2(barStyle.contains(Theme::rgba(Theme::errorRed)), qPrintable(barStyle));
        QCOMPARE(env->server().requests().size(), before);

        // Opened again: every action withdrawn whatever was chosen before.
        QTRY_VERIFY(!guard);
        RolesPermissionsDialog *again = openRolesOfRow(0);
        // Grants made before saving are not kept: "Dépenses" is back to "Aucun".
        QCOMPARE(stateOf(again, QStringLiteral("Dépenses")), QStringLiteral("Aucun"));
        QVERIFY(!again->permission(QStringLiteral("Dépenses"), QStringLiteral("Ajouter")));
        again->reject();
    }

    // The three ways of leaving the dialog without saving.
    void rolesDialogClosesWithoutMessage_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << QStringLiteral("close");
        QTest::newRow("Annuler") << QStringLiteral("annuler");
        QTest::newRow("Esc") << QStringLiteral("esc");
    }
    void rolesDialogClosesWithoutMessage()
    {
        QFETCH(QString, how);
        openPage();
        RolesPermissionsDialog *d = openRolesOfRow(1);
        QPointer<RolesPermissionsDialog> guard(d);
        if (how == QLatin1String("close"))
            QTest::mouseClick(d->findChild<QToolButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        else if (how == QLatin1String("annuler"))
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("annulerButton")), Qt::LeftButton);
        else
            QTest::keyClick(d, Qt::Key_Escape);
        // The guard turning null means the dialog was destroyed, not just hidden.
        QTRY_VERIFY(!guard);
        // No snack bar for a dialog left without saving.
        QVERIFY(snackTexts().isEmpty());
    }

    // A stray click beside the box must not throw away the ticks made.
    void rolesDialogStaysOnAClickOutside()
    {
        openPage();
        RolesPermissionsDialog *d = openRolesOfRow(1);
        // The click lands at (3, 3) in the dialog's own coordinates; 50 ms later the dialog is
        // still shown.
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::qWait(50); // what does not happen: a close the click would have queued
        QVERIFY(d->isVisible());
        d->reject();
    }

    // A record with no name opens the dialog without the name label.
    void rolesDialogWithoutName()
    {
        openPage();
        RolesPermissionsDialog *d = page->_showRolesModal(QJsonObject{});
        QTRY_VERIFY(d->isVisible());
        QVERIFY(!d->findChild<QLabel *>(QStringLiteral("rolesNameLabel")));
        d->reject();
    }

    // A window smaller than 720 × 640 in both directions gets 94% by 90%, truncated: 719 × 639
    // gives 675 × 575. Windows of 720 × 640 and larger get a fixed 640 × 620.
    void rolesDialogSizeAndIcons_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("box");
        QTest::newRow("719 x 639") << QSize(719, 639) << QSize(int(0.94 * 719), int(0.9 * 639));
        QTest::newRow("720 x 640") << QSize(720, 640) << QSize(640, 620);
        QTest::newRow("1400 x 900") << QSize(1400, 900) << QSize(640, 620);
    }
    // Also checks that a module outside the known ones, "Autre", draws the same 24 px black image
    // as the Folder icon.
    void rolesDialogSizeAndIcons()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, box);
        QCOMPARE(RolesPermissionsDialog::boxSize(window), box);
        const QImage folder =
            Icons::pixmap(RolesPermissionsDialog::_iconForModule(QStringLiteral("Autre")), Qt::black, 24).toImage();
        const QImage expected = Icons::pixmap(Icons::Icon::Folder, Qt::black, 24).toImage();
        QCOMPARE(folder, expected);
    }
};

// Generates the test program's main for this class.
MIRVOLA_TEST_MAIN(TestUserPage)
#include "tst_user_page.moc"
