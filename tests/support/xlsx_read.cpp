/*
 * Runs an openpyxl script in a child Python process on the workbook at path and parses the JSON it
 * prints into an object. On a two-minute timeout or a nonzero exit, the child's stderr is logged
 * as a warning. Stdout is parsed anyway, which gives an empty object when it holds no JSON object.
 */
#include "support/xlsx_read.h"

#include <QDebug>
#include <QJsonDocument>
#include <QProcess>

namespace XlsxRead {

QJsonObject book(const QString &path)
{
    static const char *script = R"(
import json, re, sys, zipfile, openpyxl
z = zipfile.ZipFile(open(sys.argv[1], 'rb'))
def shown(v):
    if isinstance(v, str):
        return re.sub(r'_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m.group(1), 16)), v)
    return v
bad = z.testzip()
wb = openpyxl.load_workbook(open(sys.argv[1], 'rb'), read_only=True)  # any file name, as users type them
ws = wb[wb.sheetnames[0]]
rows = [[[type(c.value).__name__, shown(c.value)] for c in row] for row in ws.iter_rows()]
print(json.dumps({"bad": bad, "entries": sorted(z.namelist()), "sheets": wb.sheetnames,
                  "dimension": ws.calculate_dimension(), "rows": rows}))
)";
    QProcess p;
    p.start(QStringLiteral(MIRVOLA_PYTHON), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qWarning().noquote() << p.readAllStandardError();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace XlsxRead
