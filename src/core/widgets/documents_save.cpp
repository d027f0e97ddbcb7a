/*
 * Wraps three PDF builders (sale invoice, stock invoice, sales journal) in one runner. The runner
 * writes a framed trace to the debug console, builds the bytes, passes them to savePdfDocument and
 * reports whether a file was saved. Each generate supplies its trace labels, a lambda binding its
 * arguments to its namespace's build, the suggested file name and the dialog title. Exceptions
 * from building or saving are traced with their type and text, then rethrown unchanged.
 */
#include "core/widgets/documents_save.h"

#include "core/widgets/save_document.h"

#include <QDebug>
#include <functional>
#include <typeinfo>
#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace {

// The four trace headings: at the start, after the build, after the save and on failure.
struct TraceNames
{
    QString title;
    QString built;
    QString success;
    QString error;
};

void trace(const QString &line)
{
    qDebug().noquote() << line;
}

const QString &banner()
{
    // A line of 40 "=" built once and shared by every trace.
    static const QString b(40, QLatin1Char('='));
    return b;
}

QString typeName(const std::exception &e)
{
    // typeid on a reference to a polymorphic class gives the thrown object's dynamic type, so a
    // derived class such as DocumentError is named, not std::exception.
    const char *raw = typeid(e).name();
#if defined(__GNUG__)
    int status = 0;
    // Under the GCC ABI the name is mangled. __cxa_demangle returns a malloc'd string that is
    // freed with std::free; on a nonzero status the raw name is used.
    char *demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        const QString name = QString::fromUtf8(demangled);
        std::free(demangled);
        return name;
    }
#endif
    return QString::fromUtf8(raw);
}

bool runGeneration(const TraceNames &names, const std::function<QByteArray()> &build, const QString &fileName,
                   const QString &dialogTitle)
{
    trace(banner());
    trace(names.title);
    trace(banner());
    // Only std::exception is caught and traced; any other thrown value leaves without a trace.
    try {
        const QByteArray bytes = build();
        trace(names.built);
        trace(QStringLiteral("✅ Taille du PDF : %1 octets").arg(bytes.size()));
        trace(QStringLiteral("📄 Nom du fichier : ") + fileName);
        const std::optional<SavedDocument> saved = savePdfDocument(bytes, fileName, dialogTitle);
        // nullopt means the dialog was cancelled: false is returned and no success lines are
        // traced.
        if (!saved)
            return false;
        trace(names.success);
        trace(QStringLiteral("📁 Chemin : ") + saved->path);
        trace(QStringLiteral("📦 Taille : %1 octets").arg(saved->size));
        trace(banner());
        return true;
    } catch (const std::exception &e) {
        trace(banner());
        trace(names.error);
        trace(banner());
        trace(QStringLiteral("TYPE : ") + typeName(e));
        trace(QStringLiteral("ERREUR : ") + QString::fromUtf8(e.what()));
        trace(QString());
        trace(QStringLiteral("STACK TRACE :"));
        // C++ keeps no stack with an exception; the type and text above name the failing step.
        trace(QStringLiteral("(non disponible)"));
        trace(banner());
        // A bare throw rethrows the original object, so callers can still catch DocumentError by
        // its own type.
        throw;
    }
}

const TraceNames &invoiceTrace()
{
    // Shared by both invoice kinds, so their traces read alike.
    static const TraceNames n{
        QStringLiteral("📄 GÉNÉRATION DU PDF FACTURE"), QStringLiteral("✅ PDF facture généré en mémoire"),
        QStringLiteral("✅ PDF FACTURE ENREGISTRÉ AVEC SUCCÈS"), QStringLiteral("❌ ERREUR PDF FACTURE")};
    return n;
}

} // namespace

namespace FactureVentePdf {
bool generate(const QString &addressLine, const QString &clientName, const QString &clientTelephone,
              const QString &invoiceDate, const QString &invoiceId, const QJsonArray &lines, double discount,
              const QString &pharmacyName, const QString &pharmacyTelephone)
{
    return runGeneration(
        invoiceTrace(),
        [&] {
            return build(addressLine, clientName, clientTelephone, invoiceDate, invoiceId, lines, discount,
                         pharmacyName, pharmacyTelephone);
        },
        InvoicePdfLayout::fileName(invoiceId), QStringLiteral("Enregistrer la facture"));
}
} // namespace FactureVentePdf

namespace FactureStockPdf {
bool generate(const QString &addressLine, const QString &partyName, const QString &partyTelephone,
              const QString &invoiceDate, const QString &invoiceId, const QJsonArray &lines, double discount,
              const QString &pharmacyName, const QString &pharmacyTelephone)
{
    return runGeneration(
        invoiceTrace(),
        [&] {
            return build(addressLine, partyName, partyTelephone, invoiceDate, invoiceId, lines, discount, pharmacyName,
                         pharmacyTelephone);
        },
        InvoicePdfLayout::fileName(invoiceId), QStringLiteral("Enregistrer la facture"));
}
} // namespace FactureStockPdf

namespace JournalVentePdf {
bool generate(const QString &address, const QString &startDate, const QString &endDate, const QString &pharmacyName,
              const QString &pharmacyTelephone, const QJsonArray &lines, double net, double discount, double total)
{
    static const TraceNames names{QStringLiteral("📄 GÉNÉRATION DU JOURNAL DES VENTES"),
                                  QStringLiteral("✅ PDF journal généré en mémoire"),
                                  QStringLiteral("✅ JOURNAL DES VENTES ENREGISTRÉ AVEC SUCCÈS"),
                                  QStringLiteral("❌ ERREUR PDF JOURNAL DES VENTES")};
    return runGeneration(
        names,
        [&] {
            return build(address, startDate, endDate, pharmacyName, pharmacyTelephone, lines, net, discount, total);
        },
        fileName(startDate, endDate), QStringLiteral("Enregistrer le journal des ventes"));
}
} // namespace JournalVentePdf
