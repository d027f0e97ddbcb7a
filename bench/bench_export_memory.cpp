// Memory given back after a large export: the catalogue's "Exporter Excel" against the
// stand-in server with 50,000 products, as a user clicks it; the resident memory just
// before the click and once the export is over, as the system sees it (nothing
// trimmed here), should be within 10% of each other. The server runs as a process of
// its own, so that only the client's memory is counted. The 2,000 expired products'
// export comes first, so that what any first export sets up for good (the request
// layer's and the documents' threads, the embedded fonts) is not counted as kept.
#include "core/config.h"
#include "core/store.h"
#include "core/widgets/save_document.h"
#include "screens/admin/produits/product_export.h"

#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kProducts = 50000;

// 50,000 products, the first 2,000 of them expired.
QJsonArray products()
{
    QJsonArray a;
    for (int i = 1; i <= kProducts; ++i)
        a.append(QJsonObject{
            {"id", i},
            {"designation", QStringLiteral("PRODUIT PHARMACEUTIQUE N°%1 COMPRIMÉS").arg(i)},
            {"prix_public", 1000 + i % 9000},
            {"prix_cession", 700.5 + i % 5000},
            {"quantite", i % 400},
            {"date_peremption",
             QStringLiteral("%1-%2-15").arg(i <= 2000 ? 2024 : 2027).arg(i % 12 + 1, 2, 10, QLatin1Char('0'))},
            {"rayon_id", i % 5 + 1},
        });
    return a;
}

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Lets deferred deletions and late replies run.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The demo seed, its side files merged in, with `products` for its catalogue.
bool writeSeed(const QString &path)
{
    const QFileInfo demo(QStringLiteral(MIRVOLA_DEMO_SEED));
    QFile main(demo.absoluteFilePath());
    if (!main.open(QIODevice::ReadOnly))
        return false;
    QJsonObject seed = QJsonDocument::fromJson(main.readAll()).object();
    for (const QFileInfo &extra : demo.dir().entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        if (extra == demo)
            continue;
        QFile f(extra.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QJsonObject tables = QJsonDocument::fromJson(f.readAll()).object();
        for (auto it = tables.begin(); it != tables.end(); ++it)
            seed.insert(it.key(), it.value());
    }
    seed.insert(QStringLiteral("produits"), products());
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(seed).toJson(QJsonDocument::Compact)) > 0;
}

// Signs in as the counter's administrator; the token, or an empty text.
QString signIn(const QString &base)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(base + QStringLiteral("/auth")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = nam.post(request, R"({"email":"admin@mirvola.test","password":"demo1234"})");
    QElapsedTimer t;
    t.start();
    while (!reply->isFinished() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QString token = QJsonDocument::fromJson(reply->readAll()).object().value(QLatin1String("token")).toString();
    delete reply;
    return token;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString seed = dir.filePath(QStringLiteral("seed.json"));
    quint16 port = 0;
    {
        QTcpServer probe; // a free port
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!writeSeed(seed)) {
        std::printf("export memory: the seed could not be written\n");
        return 1;
    }
    server.start(QStringLiteral(MIRVOLA_DEVSERVER_EXE),
                 {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                  QString::number(port), QStringLiteral("--seed"), seed});
    const QString base = QStringLiteral("http://127.0.0.1:%1/api").arg(port);
    QString token;
    for (int tries = 0; tries < 100 && token.isEmpty() && server.state() != QProcess::NotRunning; ++tries) {
        settle(100);
        token = signIn(base);
    }
    if (token.isEmpty()) {
        std::printf("export memory: the stand-in server did not answer\n");
        return 1;
    }
    AppConfig::setBaseUrl(base);
    LocalStore::instance().useSecretStore(std::make_unique<MemorySecretStore>());
    LocalStore::instance().useSettingsFile(dir.filePath(QStringLiteral("settings.ini")));
    bool stored = false;
    [](QString t, bool &flag) -> QCoro::Task<void> {
        co_await LocalStore::instance().setToken(t);
        flag = true;
    }(token, stored);
    while (!stored)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    QWidget page;
    auto *expired = new ProductExporter(ProductExports::perimes(), &page);
    auto *catalogue = new ProductExporter(ProductExports::catalogue(), &page);
    page.show();
    settle(200);
    const QString path = dir.filePath(QStringLiteral("liste_produits.xlsx"));
    // An export through its button, as a click makes it; false when it did not finish.
    const auto exportOnce = [&](ProductExporter *button) {
        QFile::remove(path);
        SaveFileDialog::setNextFileName(path);
        button->click();
        QElapsedTimer t;
        t.start();
        while (button->exporting() && t.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        settle(300);
        return !button->exporting() && QFile::exists(path);
    };
    const double first = residentMb();
    const bool warmed = exportOnce(expired);
    const double before = residentMb();
    if (!warmed || !exportOnce(catalogue)) {
        std::printf("export memory: the export of %d products did not finish\n", kProducts);
        return 1;
    }
    const double after = residentMb();
    server.terminate();
    server.waitForFinished(5000);
    std::printf("resident memory before export: %.0f MB, after: %.0f MB (%+.1f%%, %d products; %.0f MB before a "
                "first export, of 2,000)\n",
                before, after, before > 0 ? (after - before) * 100 / before : 0.0, kProducts, first);
    return 0;
}
