// The off-thread runner: the work runs in a worker, the caller resumes in its own
// thread with the value or the failure's text, and a held gate keeps gated work waiting.
#include "core/off_thread.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <stdexcept>

namespace {

struct ThreadOutcome
{
    bool done = false;
    QByteArray value;
    QString error;
    QThread *resumedIn = nullptr;
};

template <typename Fn> QCoro::Task<void> runInto(Fn fn, OffThread::Options options, ThreadOutcome *out)
{
    try {
        out->value = co_await OffThread::run(std::move(fn), options);
    } catch (const std::runtime_error &e) {
        out->error = QString::fromUtf8(e.what());
    }
    out->resumedIn = QThread::currentThread();
    out->done = true;
}

struct NotAStdException
{
};

} // namespace

class TestOffThread : public QObject
{
    Q_OBJECT

private slots:
    void valueComesBackInTheCallersThread()
    {
        QThread *workedIn = nullptr;
        // The function owns a share of the caller's bytes: both outlive the run intact.
        const QByteArray shared(300000, 'x');
        auto build = [&workedIn, shared] {
            workedIn = QThread::currentThread();
            return shared + "!";
        };
        ThreadOutcome out;
        runInto(std::move(build), {}, &out);
        QTRY_VERIFY(out.done);
        QCOMPARE(out.value.size(), 300001);
        QVERIFY(out.value.endsWith("x!"));
        QCOMPARE(shared.size(), 300000);
        QVERIFY(out.error.isEmpty());
        QCOMPARE(out.resumedIn, QThread::currentThread());
        QVERIFY(workedIn);
        QVERIFY(workedIn != QThread::currentThread());
    }

    void failureComesBackAsItsText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("runtime error") << 0 << QStringLiteral("Le document PDF n’a pas pu être terminé.");
        QTest::newRow("other std exception") << 1 << QStringLiteral("vector::at");
        QTest::newRow("not a std exception") << 2 << QStringLiteral("Échec inconnu");
    }
    void failureComesBackAsItsText()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        auto build = [kind, text]() -> QByteArray {
            if (kind == 0)
                throw std::runtime_error(text.toStdString());
            if (kind == 1)
                throw std::out_of_range(text.toStdString());
            throw NotAStdException{};
        };
        ThreadOutcome out;
        runInto(std::move(build), {}, &out);
        QTRY_VERIFY(out.done);
        QCOMPARE(out.error, text);
        QVERIFY(out.value.isEmpty());
        QCOMPARE(out.resumedIn, QThread::currentThread());
    }

    // Gated work waits while the gate is held and is counted once handed back; work
    // that does not pass the gate goes on meanwhile, in the pool it was given.
    void heldGateKeepsGatedWorkWaiting()
    {
        OffThread::Gate gate;
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        gate.hold(true);
        auto journal = [] { return QByteArray("journal"); };
        ThreadOutcome gated;
        runInto(std::move(journal), {.pool = &pool, .gate = &gate}, &gated);
        QTRY_COMPARE(gate.waiting(), 1);
        QCOMPARE(pool.activeThreadCount(), 1);

        auto reply = [] { return QByteArray("reply"); };
        ThreadOutcome ungated;
        runInto(std::move(reply), {}, &ungated);
        QTRY_VERIFY(ungated.done);
        QCOMPARE(ungated.value, QByteArray("reply"));
        QVERIFY(!gated.done);
        QCOMPARE(gate.finished(), 0);

        gate.hold(false);
        QTRY_VERIFY(gated.done);
        QCOMPARE(gated.value, QByteArray("journal"));
        QCOMPARE(gate.waiting(), 0);
        QCOMPARE(gate.finished(), 1);
        pool.waitForDone();
    }
};

MIRVOLA_TEST_GUILESS_MAIN(TestOffThread)
#include "tst_off_thread.moc"
