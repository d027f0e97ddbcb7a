#include "models/journal_line.h"

#include "core/format.h"
#include "core/http.h"
#include "models/readable.h"

#include <QJsonArray>

QString JournalLine::designation() const
{
    return Format::text(record.value(QStringLiteral("designation")));
}
double JournalLine::prixPublic() const
{
    return Format::readAmount(record.value(QStringLiteral("prix_public")));
}
double JournalLine::quantite() const
{
    return Format::readAmount(record.value(QStringLiteral("quantite")));
}

JournalReply JournalReply::read(const QJsonObject &reply)
{
    JournalReply out;
    // A reply without its `ventes` list is a failed load, not a day without sales.
    // Of a mixed list only the lines that name what was sold; none of them is a failed load.
    const Format::KeptRecords kept =
        Readable::keep(Http::requireArray(reply.value(QStringLiteral("ventes"))), &Readable::journalLine);
    out.unreadable = kept.unreadable;
    for (const QJsonValue &line : kept.records)
        out.ventes.append(JournalLine{line.toObject()});
    out.remise = Format::readNonNegative(reply.value(QStringLiteral("remise")));
    return out;
}

double JournalReply::total() const
{
    double total = 0;
    for (const JournalLine &l : ventes)
        total += l.montant();
    return total;
}
