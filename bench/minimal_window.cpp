// The peer of the client's start: a minimal Qt Widgets window (a label and a
// button), linked with Qt Widgets alone, that says "first frame" on stdout once
// its first frame is painted, then its processor time, as the client does with
// MIRVOLA_FIRST_FRAME.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <ctime>

namespace {

class FirstFrameWatch : public QObject
{
public:
    explicit FirstFrameWatch(QWidget *window)
        : m_window(window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window) {
            m_seen = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    timespec cpu{};
                    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
                    std::printf("first frame\ncpu %lld\n",
                                static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
                    std::fflush(stdout);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto *col = new QVBoxLayout(&window);
    col->addWidget(new QLabel(QStringLiteral("Connexion")));
    col->addWidget(new QPushButton(QStringLiteral("Connexion")));
    window.resize(1280, 800);
    FirstFrameWatch watch(&window);
    app.installEventFilter(&watch);
    window.show();
    return app.exec();
}
