// A page's request step: the result on success, the failure's toast otherwise,
// and nothing shown once the page is gone.
#include "core/widgets/kit/request_step.h"
#include "core/widgets/notification.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QCoroTimer>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

enum class StepOutcome { Succeeds, ApiFails, OtherFails };

// Answers after a turn of the event loop, as a reply would.
QCoro::Task<QString> request(StepOutcome outcome, QString text)
{
    // Awaiting a timer suspends the task here, so the call in step() returns before any result
    // exists; that gap is what lets the test check done is still false and delete the page while
    // the request is pending.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    // The three outcomes map to three endings: an ApiError of kind Server with status 422 that
    // carries the row's text, a std::runtime_error holding the text as UTF-8, or the text itself
    // as the reply.
    if (outcome == StepOutcome::ApiFails)
        throw ApiError(text, ApiError::Kind::Server, 422);
    if (outcome == StepOutcome::OtherFails)
        throw std::runtime_error(text.toStdString());
    co_return text;
}

// Holds what runStep saw: done flips only after requestOrToast has returned, and result keeps
// whatever optional it returned, empty when nothing came back.
struct Step
{
    bool done = false;
    std::optional<QString> result;
};

// Nothing awaits this task; it records into a Step that lives on step()'s stack, which is only
// safe because step() waits for done before that Step goes out of scope.
QCoro::Task<> runStep(QObject *page, QCoro::Task<QString> work, Step *out)
{
    out->result = co_await Kit::requestOrToast(page, std::move(work));
    out->done = true;
}

} // namespace

// Registers the enum with Qt's metatype system so QTest::addColumn and QFETCH can carry it in data
// rows.
Q_DECLARE_METATYPE(StepOutcome)

class TestRequestStep : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> window;

private slots:
    void initTestCase()
    {
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        window->show();
        // Toasts are shown on this window for every row; cleanupTestCase closes them before the
        // window is destroyed.
        ToastHost::instance().setHost(window.get());
    }
    void cleanupTestCase()
    {
        TestEnv::closeToasts();
        window.reset();
    }
    // Starting each row with no toast lets toastTexts() see only what this row produced.
    void init() { TestEnv::closeToasts(); }

    void step_data()
    {
        QTest::addColumn<StepOutcome>("outcome");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pageStays");
        QTest::addColumn<QString>("result"); // null: nothing returned
        QTest::addColumn<QString>("toast");  // null: no toast
        // A default QString is null, not just empty; step() tests isNull(), so this value marks
        // "nothing returned" or "no toast".
        const QString none;
        QTest::newRow("success") << StepOutcome::Succeeds << QStringLiteral("Produit retiré du panier") << true
                                 << QStringLiteral("Produit retiré du panier") << none;
        QTest::newRow("api error") << StepOutcome::ApiFails << QStringLiteral("Stock insuffisant") << true << none
                                   << QStringLiteral("Stock insuffisant");
        // An ApiError's message is shown as it is, a prefix and all.
        QTest::newRow("api error keeps its text") << StepOutcome::ApiFails << QStringLiteral("Exception: refusé")
                                                  << true << none << QStringLiteral("Exception: refusé");
        // Unlike an ApiError, another exception's leading "Exception: " is expected to be dropped
        // from the toast.
        QTest::newRow("other exception") << StepOutcome::OtherFails << QStringLiteral("Exception: Délai dépassé")
                                         << true << none << QStringLiteral("Délai dépassé");
        QTest::newRow("page gone, api error")
            << StepOutcome::ApiFails << QStringLiteral("Stock insuffisant") << false << none << none;
        QTest::newRow("page gone, other exception")
            << StepOutcome::OtherFails << QStringLiteral("Exception: Délai dépassé") << false << none << none;
        // The page's own pointer decides what a late success does.
        QTest::newRow("page gone, success")
            << StepOutcome::Succeeds << QStringLiteral("Supprimé") << false << QStringLiteral("Supprimé") << none;
    }
    void step()
    {
        QFETCH(StepOutcome, outcome);
        QFETCH(QString, text);
        QFETCH(bool, pageStays);
        QFETCH(QString, result);
        QFETCH(QString, toast);

        // The page is on the heap so that it can be destroyed while the request is still on its
        // way.
        auto page = std::make_unique<QObject>();
        Step step;
        runStep(page.get(), request(outcome, text), &step);
        QVERIFY(!step.done); // the request is still on its way
        if (!pageStays)
            page.reset();
        // QTRY_VERIFY spins the event loop, which fires the request's timer and lets the coroutine
        // finish.
        QTRY_VERIFY(step.done);

        // A success is expected to yield a value even when the page is gone, while no failure row
        // yields one.
        QCOMPARE(step.result.has_value(), !result.isNull());
        if (step.result)
            QCOMPARE(*step.result, result);
        if (toast.isNull()) {
            QVERIFY(TestEnv::toastTexts().isEmpty());
        } else {
            // Exactly one toast, with exactly the expected text.
            QCOMPARE(TestEnv::toastTexts(), QStringList{toast});
            QVERIFY(TestEnv::hasToast(toast, false));
        }
    }
};

MIRVOLA_TEST_MAIN(TestRequestStep)
#include "tst_request_step.moc"
