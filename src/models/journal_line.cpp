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
    for (const QJsonObject &line :
         Readable::records(Http::requireArray(reply.value(QStringLiteral("ventes"))), &Readable::journalLine))
        out.ventes.append(JournalLine{line});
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
