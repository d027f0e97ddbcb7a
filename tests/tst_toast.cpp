// The window-wide toast: look, stacking, wrapping and dialogs.
#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/kit/modal_panel.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "support/fixture.h"
#include "support/layout_check.h"
#include "support/test_main.h"

#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

// The C++ string literal that starts at `at` (its opening quote), decoded; `at`
// ends past it.
QString readLiteral(const QString &src, qsizetype &at)
{
    QString out;
    for (++at; at < src.size() && src[at] != u'"'; ++at) {
        if (src[at] != u'\\') {
            out += src[at];
            continue;
        }
        const QChar e = src[++at];
        if (e == u'n')
            out += u'\n';
        else if (e == u't')
            out += u'\t';
        else if (e == u'u') {
            out += QChar(src.mid(at + 1, 4).toUShort(nullptr, 16));
            at += 4;
        } else
            out += e;
    }
    ++at;
    return out;
}

// The texts of the QStringLiteral(...) in `code`, adjacent literals joined.
QStringList literalsIn(const QString &code)
{
    QStringList out;
    static const QRegularExpression start(QStringLiteral("QStringLiteral\\(\\s*\""));
    for (auto m = start.globalMatch(code); m.hasNext();) {
        const auto hit = m.next();
        qsizetype at = hit.capturedEnd() - 1;
        QString text;
        while (at < code.size() && code[at] == u'"') {
            text += readLiteral(code, at);
            while (at < code.size() && code[at].isSpace())
                ++at;
        }
        out << text;
    }
    return out;
}

// The argument list of the call whose "(" is at `open`.
QString callArguments(const QString &src, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < src.size(); ++i) {
        if (src[i] == u'"') {
            readLiteral(src, i);
            --i;
            continue;
        }
        if (src[i] == u'(')
            ++depth;
        else if (src[i] == u')' && --depth == 0)
            return src.mid(open, i - open + 1);
    }
    return QString();
}

// A failure text as a server may send it, to stand where a page puts one.
QString serverText()
{
    return QStringLiteral("Le produit PARACÉTAMOL 500MG COMPRIMÉS n'a plus assez de stock pour cette vente "
                          "(demandé : 12, disponible : 3)");
}

// Every text the client can put in a toast or a bar: the literals of each call in
// the sources and every sentence of them (a text that a page completes gets a
// server's text for its end), the texts of a write whose outcome is unknown, alone
// and after a server's text, and the request layer's failure texts.
QStringList toastTexts()
{
    QStringList texts;
    QDirIterator it(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString src = QString::fromUtf8(f.readAll());
        for (const QString &call : {QStringLiteral("showAppToast("), QStringLiteral("showSnackBar(")}) {
            for (qsizetype at = src.indexOf(call); at >= 0; at = src.indexOf(call, at + 1)) {
                for (QString text : literalsIn(callArguments(src, at + call.size() - 1))) {
                    if (text.trimmed().isEmpty())
                        continue;
                    if (text.endsWith(u' ') || text.contains(QStringLiteral("%1")))
                        text = text.contains(QStringLiteral("%1")) ? text.arg(serverText()) : text + serverText();
                    texts << text;
                }
            }
        }
        // Texts that reach a toast through a function (a refusal, a page's failure
        // text): every sentence of the sources, which holds them all.
        static const QRegularExpression code(QStringLiteral("[{};<>=]|^Q[A-Z]"));
        for (const QString &text : literalsIn(src)) {
            if (text.startsWith(ErrorText::unknownOutcomeLead()))
                texts << text << serverText() + QStringLiteral(" : ") + text;
            else if (!text.isEmpty() && text.front().isUpper() && text.contains(u' ') && !text.contains(code))
                texts << (text.endsWith(u' ') ? text + serverText() : text);
        }
    }
    for (auto kind : {ApiError::Kind::Server, ApiError::Kind::Transport, ApiError::Kind::Decode,
                      ApiError::Kind::Timeout, ApiError::Kind::Token, ApiError::Kind::Type, ApiError::Kind::Unknown})
        texts << ApiError(QString(), kind, kind == ApiError::Kind::Server ? 503 : 0).failureText();
    texts << ErrorText::unknownOutcome() << Format::amountTooLargeText() << Format::quantityTooLargeText()
          << serverText().repeated(3)
          // A server's text with a word longer than the box: it breaks rather than being cut.
          << QStringLiteral("SQLSTATE[23000]:Integrity_constraint_violation:1062_Duplicate_entry_for_key_"
                            "ventes_identifiant_unique");
    texts.removeDuplicates();
    return texts;
}

} // namespace

class TestToast : public QObject
{
    Q_OBJECT
    QWidget *window = nullptr;
    std::unique_ptr<TestEnv::RealMotion> motion; // these are the tests of the slides

private slots:
    void initTestCase()
    {
        motion = std::make_unique<TestEnv::RealMotion>();
        Theme::apply(*qApp); // the fonts the toasts are measured in
        window = new QWidget;
        window->resize(1000, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        ToastHost::instance().setHost(window);
    }
    void cleanupTestCase()
    {
        delete window;
        motion.reset();
    }
    void init() { TestEnv::closeToasts(); }

    void successIsTheDefault()
    {
        showAppToast(QStringLiteral("Vente réussie avec succès"));
        QCOMPARE(TestEnv::toasts().size(), 1);
        ToastWidget *t = TestEnv::toasts().first();
        QVERIFY(t->success());
        QVERIFY(t->isVisible());
        showAppToast(QStringLiteral("Erreur serveur"), false);
        QVERIFY(TestEnv::hasToast(QStringLiteral("Erreur serveur"), false));
    }

    void placedTopRightAndStacked()
    {
        showAppToast(QStringLiteral("Premier"));
        showAppToast(QStringLiteral("Second"), false);
        const QList<ToastWidget *> shown = TestEnv::toasts();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.last()->message(), QStringLiteral("Second"));
        // The first in the corner, 16 px from the edges; the second under it, whole.
        const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
        QTRY_COMPARE(shown.first()->boxGeometry().top(), area.top() + 16);
        QCOMPARE(shown.first()->boxGeometry().right(), area.right() - 16);
        QCOMPARE(shown.first()->boxGeometry().width(), 320);
        QTRY_VERIFY(shown.last()->boxGeometry().top() > shown.first()->boxGeometry().bottom());
        QCOMPARE(shown.last()->boxGeometry().right(), area.right() - 16);
        // Nor do their windows overlap: a desktop without a compositor shows a shadow's margin black.
        QVERIFY(!shown.last()->geometry().intersects(shown.first()->geometry()));
        // Each leaves after its own time.
        QTRY_VERIFY(TestEnv::toasts().isEmpty());
    }

    // A write whose outcome is unknown must be read whole: the toasts after it go
    // below it, or beside it, never over it, each of them whole too; when the
    // window holds no more, the oldest of the others leave first. Under a dialog
    // none lies over its buttons.
    void unknownOutcomeStaysWholeAndUncovered_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("before"); // ordinary toasts before the unknown outcome
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("1366, three after") << QSize(1366, 768) << 0 << 3 << false;
        QTest::newRow("800, three after") << QSize(800, 600) << 0 << 3 << false;
        QTest::newRow("1366, two before, twelve after") << QSize(1366, 768) << 2 << 12 << false;
        QTest::newRow("800, twelve after") << QSize(800, 600) << 0 << 12 << false;
        QTest::newRow("1366, under a dialog, five after") << QSize(1366, 768) << 0 << 5 << true;
    }
    void unknownOutcomeStaysWholeAndUncovered()
    {
        QFETCH(QSize, size);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(bool, dialog);
        window->resize(size);
        QList<QPushButton *> buttons;
        std::unique_ptr<Kit::ModalPanel> panel;
        if (dialog) {
            Kit::ModalPanelLook look;
            look.maxWidth = size.width() - 40;
            panel = std::make_unique<Kit::ModalPanel>(look, window);
            panel->body()->addWidget(new QLabel(QStringLiteral("Régler la facture")));
            panel->body()->addWidget(new QLineEdit);
            auto *row = new QHBoxLayout;
            row->addStretch(1);
            buttons << new QPushButton(QStringLiteral("Annuler")) << new QPushButton(QStringLiteral("Enregistrer"));
            for (QPushButton *b : std::as_const(buttons))
                row->addWidget(b);
            panel->body()->addLayout(row);
            panel->open();
            QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        }
        for (int i = 0; i < before; ++i)
            showAppToast(QStringLiteral("Produit ajouté au panier %1").arg(i));
        const QString unknown = serverText() + QStringLiteral(" : ") + ErrorText::unknownOutcome();
        showAppToast(unknown, false);
        QPointer<ToastWidget> u = TestEnv::toasts().constLast();
        for (int i = 0; i < after; ++i)
            showAppToast(i % 2 ? serverText() : QStringLiteral("Quantité modifiée %1").arg(i), i % 2 == 0);
        TestEnv::settleAnimations();

        QVERIFY(u && u->isVisible());
        const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
        const QList<ToastWidget *> shown = TestEnv::toasts();
        QVERIFY(shown.size() >= 3);
        for (ToastWidget *t : shown) {
            QVERIFY2(area.contains(t->boxGeometry()), qPrintable(t->message()));
            for (ToastWidget *other : shown)
                if (other != t)
                    QVERIFY2(!t->geometry().intersects(other->geometry()),
                             qPrintable(t->message() + QStringLiteral(" over ") + other->message()));
            for (QPushButton *b : std::as_const(buttons))
                QVERIFY(!t->boxGeometry().intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())));
            if (t == u)
                continue;
            // Nor while it slides in or out.
            for (qreal slide = -1.0; slide <= 0.0; slide += 0.125) {
                t->place(slide);
                QVERIFY2(!t->boxGeometry().intersects(u->boxGeometry()), qPrintable(t->message()));
            }
        }
        const QList<LayoutCheck::Problem> problems = LayoutCheck::check(u, QStringLiteral("toast"));
        QVERIFY2(problems.isEmpty(), qPrintable(LayoutCheck::report(problems)));
        // For review: the window with its toasts where they stand.
        QImage picture(window->size(), QImage::Format_ARGB32);
        picture.fill(Qt::lightGray);
        {
            QPainter p(&picture);
            if (panel)
                p.drawPixmap(panel->geometry().topLeft() - window->geometry().topLeft(), panel->grab());
            for (ToastWidget *t : shown)
                p.drawPixmap(t->geometry().topLeft() - window->geometry().topLeft(), t->grab());
        }
        picture.save(TestEnv::outputPath(QStringLiteral("toasts/stack-%1-%2-%3%4.png")
                                             .arg(size.width())
                                             .arg(before)
                                             .arg(after)
                                             .arg(dialog ? QStringLiteral("-dialog") : QString())));
        if (panel)
            panel->close();
        TestEnv::closeToasts();
    }

    void longMessageWrapsInside320()
    {
        const QString text = QString(QStringLiteral("Produit indisponible ")).repeated(20);
        QCOMPARE(text.size(), 420);
        showAppToast(text, false);
        ToastWidget *t = TestEnv::toasts().constLast();
        QTRY_COMPARE(t->boxGeometry().top(), window->mapToGlobal(QPoint(0, 0)).y() + 16);
        QCOMPARE(t->boxGeometry().width(), 320);
        auto *label = t->findChild<QLabel *>(QStringLiteral("toastLabel"));
        QVERIFY(label->wordWrap());
        QVERIFY(label->height() > 3 * label->fontMetrics().height()); // several lines
        QVERIFY(label->geometry().right() <= t->width());
    }

    void serverTextIsPlain()
    {
        showAppToast(QStringLiteral("<b>gras</b>"));
        auto *label = TestEnv::toasts().constLast()->findChild<QLabel *>(QStringLiteral("toastLabel"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void narrowWindowNarrowsTheToast()
    {
        window->resize(300, 500);
        showAppToast(QStringLiteral("Étroit"));
        QCOMPARE(TestEnv::toasts().constLast()->boxGeometry().width(), 300 - 32);
        window->resize(1000, 700);
    }

    // Every text the client can toast shows whole: wrapped inside the box, the box as
    // tall as its lines, nothing cut, in a wide and in a narrow window.
    void everyTextShowsWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        const QStringList texts = toastTexts();
        // The sources hold at least the refusals, the failures and the unknown outcomes.
        QVERIFY(texts.size() > 200);
        QVERIFY(texts.contains(ErrorText::unknownOutcome()));
        QVERIFY(texts.contains(QStringLiteral("Probleme du serveur")));
        QVERIFY(texts.contains(QStringLiteral("La remise ne peut pas dépasser le total")));
        QVERIFY(std::count_if(texts.cbegin(), texts.cend(), ErrorText::isUnknownOutcome) >= 6);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)})
            for (qsizetype i = 0; i < texts.size(); ++i)
                QTest::addRow("%d #%d %s", size.width(), int(i), qPrintable(texts[i].left(50))) << texts[i] << size;
    }
    void everyTextShowsWhole()
    {
        QFETCH(QString, text);
        QFETCH(QSize, size);
        window->resize(size);
        showAppToast(text, false);
        ToastWidget *t = TestEnv::toasts().constLast();
        t->layout()->activate();
        auto *label = t->findChild<QLabel *>(QStringLiteral("toastLabel"));
        QString shown = label->text();
        QCOMPARE(shown.remove(QChar(0x200B)), text); // the whole text, only break points added
        const int s = ToastHost::kShadow;
        const QRect box = t->rect().adjusted(s, s, -s, -s);
        QVERIFY2(box.contains(label->geometry()), qPrintable(text));
        const QRect lines = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000),
                                                              Qt::TextWordWrap | Qt::AlignLeft, label->text());
        QVERIFY2(lines.width() <= label->width(), qPrintable(text));
        QVERIFY2(lines.height() <= label->height(),
                 qPrintable(
                     QStringLiteral("%1: %2 px of lines in %3 px").arg(text).arg(lines.height()).arg(label->height())));
        const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
        t->place(0.0); // where it stands once slid in
        QCOMPARE(t->boxGeometry().top(), area.top() + 16);
        QVERIFY(area.contains(t->boxGeometry()));
        const QList<LayoutCheck::Problem> problems = LayoutCheck::check(t, QStringLiteral("toast"));
        QVERIFY2(problems.isEmpty(), qPrintable(LayoutCheck::report(problems)));
        TestEnv::closeToasts();
    }

    // A longer text stays longer; a write whose outcome is unknown stays at least 10 s.
    void longerTextsStayLonger()
    {
        QCOMPARE(ToastHost::stayMs(QStringLiteral("Produit ajouté au panier")), ToastHost::kStayMs);
        const QString longer = serverText().repeated(2);
        QVERIFY(ToastHost::stayMs(longer) > ToastHost::kStayMs);
        QVERIFY(ToastHost::stayMs(longer.repeated(2)) > ToastHost::stayMs(longer));
        QVERIFY(ToastHost::stayMs(ErrorText::unknownOutcome()) >= 10000);
        QVERIFY(ToastHost::stayMs(QStringLiteral("Panne : ") + ErrorText::unknownOutcome()) >= 10000);
        showAppToast(ErrorText::unknownOutcome(), false);
        QVERIFY(TestEnv::toasts().constLast()->stayMs() >= 10000);
    }

    // A dialog's buttons stay in sight and in reach: the toast goes clear of them,
    // at every step of its slide, whether the dialog was there first or came after;
    // a click where a toast lies goes through it.
    void neverOverADialogsButtons_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dialogFirst");
        QTest::newRow("1366, dialog first") << QSize(1366, 768) << true;
        QTest::newRow("800, dialog first") << QSize(800, 600) << true;
        QTest::newRow("800, dialog after") << QSize(800, 600) << false;
        QTest::newRow("1366, dialog after") << QSize(1366, 768) << false;
    }
    void neverOverADialogsButtons()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dialogFirst);
        window->resize(size);
        // A long refusal before the unknown outcome: a toast taller than the dialog's form.
        const QString text = serverText().repeated(3) + QStringLiteral(" : ") + ErrorText::unknownOutcome();
        if (!dialogFirst)
            showAppToast(text, false);
        // A payment dialog: a short form, its buttons at its bottom right, under the toast's corner.
        Kit::ModalPanelLook look;
        look.maxWidth = size.width() - 40;
        auto *panel = new Kit::ModalPanel(look, window);
        panel->body()->addWidget(new QLabel(QStringLiteral("Régler la facture")));
        for (const char *name : {"Reste à payer", "Mode de paiement", "Montant"}) {
            panel->body()->addWidget(new QLabel(QString::fromUtf8(name)));
            panel->body()->addWidget(new QLineEdit);
        }
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *annuler = new QPushButton(QStringLiteral("Annuler"));
        auto *enregistrer = new QPushButton(QStringLiteral("Enregistrer"));
        buttons->addWidget(annuler);
        buttons->addWidget(enregistrer);
        panel->body()->addLayout(buttons);
        int clicks = 0;
        connect(enregistrer, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        panel->open();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        if (dialogFirst)
            showAppToast(text, false);
        ToastWidget *t = TestEnv::toasts().constLast();
        auto rectOf = [](QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
        // The case this is about: the toast's corner holds a button.
        const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
        const QRect corner(area.right() - 16 - 319, area.top() + 16, 320, t->boxGeometry().height());
        QVERIFY(corner.intersects(rectOf(enregistrer)));
        for (qreal slide = -1.0; slide <= 0.0; slide += 0.125) {
            t->place(slide);
            for (QPushButton *b : {annuler, enregistrer})
                QVERIFY2(!t->boxGeometry().intersects(rectOf(b)),
                         qPrintable(QStringLiteral("slide %1 over %2").arg(slide).arg(b->text())));
        }
        QVERIFY(area.contains(t->boxGeometry()));
        // For review: the dialog with the toast where it stands over it.
        QImage picture(window->size(), QImage::Format_ARGB32);
        picture.fill(Qt::lightGray);
        {
            QPainter p(&picture);
            p.drawPixmap(panel->geometry().topLeft() - window->geometry().topLeft(), panel->grab());
            p.drawPixmap(t->geometry().topLeft() - window->geometry().topLeft(), t->grab());
        }
        picture.save(TestEnv::outputPath(QStringLiteral("toasts/dialog-%1-%2.png")
                                             .arg(size.width())
                                             .arg(dialogFirst ? QStringLiteral("first") : QStringLiteral("after"))));
        QVERIFY(t->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(t->windowFlags() & Qt::WindowTransparentForInput);
        QTest::mouseClick(enregistrer, Qt::LeftButton);
        QCOMPARE(clicks, 1);

        // The dialog's own bar stands above its buttons, and lets clicks through.
        showSnackBar(panel, serverText(), true);
        auto *bar = panel->findChild<QLabel *>(QStringLiteral("snackBar"));
        QVERIFY(bar && bar->isVisible());
        QVERIFY(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
        for (QPushButton *b : {annuler, enregistrer})
            QVERIFY(!rectOf(bar).intersects(rectOf(b)));
        QVERIFY(bar->geometry().top() >= 0);
        panel->close();
        TestEnv::closeToasts();
    }

    // Bars shown one after another (a day closing refused twice, a page's failures)
    // stack above one another at the window's bottom, each whole; a dialog's stand
    // beside it, one under the other, covering none of its buttons and fields.
    void barsStackWhole_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("a page's bars") << false;
        QTest::newRow("a dialog's bars") << true;
    }
    void barsStackWhole()
    {
        QFETCH(bool, dialog);
        window->resize(1366, 768);
        std::unique_ptr<Kit::ModalPanel> panel;
        QWidget *context = window;
        if (dialog) {
            Kit::ModalPanelLook look;
            panel = std::make_unique<Kit::ModalPanel>(look, window);
            panel->body()->addWidget(new QLabel(QStringLiteral("Montant")));
            panel->body()->addWidget(new QLineEdit);
            panel->body()->addWidget(new QPushButton(QStringLiteral("Enregistrer")));
            panel->open();
            QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
            context = panel.get();
        }
        QList<QPointer<QWidget>> bars;
        for (const QString &text : {serverText(), ErrorText::unknownOutcome(), QStringLiteral("Erreur serveur 500")})
            bars << showSnackBar(context, text, true);
        for (const QPointer<QWidget> &bar : std::as_const(bars)) {
            QVERIFY(bar && bar->isVisible());
            QVERIFY(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
            QVERIFY2(LayoutCheck::coveredControls(bar).isEmpty(),
                     qPrintable(LayoutCheck::coveredControls(bar).join(", ")));
            auto *label = qobject_cast<QLabel *>(bar.data());
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
            for (const QPointer<QWidget> &other : std::as_const(bars))
                if (other != bar)
                    QVERIFY(!QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())
                                 .intersects(QRect(other->mapToGlobal(QPoint(0, 0)), other->size())));
        }
        QVERIFY(TestEnv::windowsPicture(
            window, TestEnv::outputPath(QStringLiteral("toasts/bars-%1.png").arg(dialog ? "dialog" : "page"))));
        for (const QPointer<QWidget> &bar : std::as_const(bars))
            delete bar.data();
        if (panel)
            panel->close();
    }

    void shownAboveAModalDialog()
    {
        auto *dialog = new QDialog(window);
        dialog->setModal(true);
        dialog->resize(400, 300);
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        showAppToast(QStringLiteral("Imprimante connectée"));
        ToastWidget *t = TestEnv::toasts().constLast();
        QVERIFY(t->isVisible());
        QVERIFY(t->isWindow());
        QVERIFY(t->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!t->isAncestorOf(dialog) && !dialog->isAncestorOf(t));
        QVERIFY(!QApplication::activeModalWidget() || !t->testAttribute(Qt::WA_Disabled));
        QCOMPARE(QApplication::activeModalWidget(), dialog); // the toast did not take over
        dialog->close();
        delete dialog;
    }
};

MIRVOLA_TEST_MAIN(TestToast)
#include "tst_toast.moc"
