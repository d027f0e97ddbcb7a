// The stand-in server for trying the client by hand: in memory, seeded with demo data.
#include "devserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // By default the server listens on the loopback address at port 8000 and loads the built-in
    // seed path.
    parser.addOption({QStringLiteral("host"), QStringLiteral("Address to listen on."), QStringLiteral("address"),
                      QStringLiteral("127.0.0.1")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port."), QStringLiteral("port"), QStringLiteral("8000")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Demo data (JSON)."), QStringLiteral("file"),
                      QStringLiteral(MIRVOLA_DEMO_SEED)});
    // The kind names come from the same table that Hostile::parse is checked against, so the help
    // text and the error message list the accepted names.
    QStringList kinds;
    for (const Hostile::Entry &e : Hostile::entries())
        kinds << e.name;
    parser.addOption(
        {QStringLiteral("hostile"),
         QStringLiteral("Answer every route with one kind of bad reply: ") + kinds.join(QStringLiteral(", ")),
         QStringLiteral("kind")});
    parser.addOption({QStringLiteral("days-to-today"),
                      QStringLiteral("Move the demo's days together so that its own day is today.")});
    parser.process(app);

    DevServer server;
    server.setVerbose(true);
    // A seed that cannot be opened, or whose file is not a JSON object, stops the program with
    // exit code 1.
    if (!server.loadSeed(parser.value(QStringLiteral("seed")))) {
        QTextStream(stderr) << "Données de démonstration illisibles : " << parser.value(QStringLiteral("seed"))
                            << Qt::endl;
        return 1;
    }
    // The date shift is optional. When the seed carries no valid "today" entry, the data is served
    // unchanged with a warning rather than an exit.
    if (parser.isSet(QStringLiteral("days-to-today")) && !server.moveDaysTo(QDate::currentDate()))
        QTextStream(stderr) << "Les données de démonstration ne disent pas leur jour : dates laissées telles quelles"
                            << Qt::endl;
    if (parser.isSet(QStringLiteral("hostile"))) {
        // An unknown kind prints the accepted ones and exits with code 1. A known kind is handed
        // to the server for every later request.
        const std::optional<Hostile::Kind> kind = Hostile::parse(parser.value(QStringLiteral("hostile")));
        if (!kind) {
            QTextStream(stderr) << "Genre de réponse inconnu : " << parser.value(QStringLiteral("hostile")) << Qt::endl
                                << "Genres : " << kinds.join(QStringLiteral(", ")) << Qt::endl;
            return 1;
        }
        server.setHostile(kind);
    }
    const QHostAddress address(parser.value(QStringLiteral("host")));
    // start returns 0 only when listening fails. A port of 0, including a --port text that
    // toUShort cannot read, lets the system choose, and the printed URL then uses server.port()
    // for the real one.
    if (server.start(address, parser.value(QStringLiteral("port")).toUShort()) == 0) {
        QTextStream(stderr) << "Impossible d'écouter sur " << address.toString() << ':'
                            << parser.value(QStringLiteral("port")) << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "Serveur de démonstration sur http://" << address.toString() << ':' << server.port()
                        << "/api" << Qt::endl;
    return app.exec();
}
