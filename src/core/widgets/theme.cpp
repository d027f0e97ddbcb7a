#include "core/widgets/theme.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QMap>
#include <QPalette>
#include <cstdlib>

namespace Theme {

namespace {
QString g_ui = QStringLiteral("Poppins");
QString g_title = QStringLiteral("Inter");
bool g_loaded = false;
// Some packaged weights carry a family name of their own ("Poppins SemiBold").
QMap<int, QString> g_poppinsByWeight;
} // namespace

namespace {
// Adds the embedded faces whose file name holds `part`; `added` gets each one's
// path and first family.
template <class Added> void addFaces(QLatin1String part, Added added)
{
    QDirIterator it(QStringLiteral(":/fonts"));
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(part))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            added(path, families.first());
    }
}
} // namespace

void loadFonts()
{
    if (g_loaded)
        return;
    g_loaded = true;
    // Only the interface's own face at start: the title face loads with the first
    // title, and the documents' face with the first document.
    addFaces(QLatin1String("poppins"), [](const QString &path, const QString &family) {
        const int weight = path.section(QLatin1Char('-'), 2, 2).toInt();
        g_poppinsByWeight.insert(weight, family);
        if (weight == 400)
            g_ui = family;
    });
}

QString uiFamily()
{
    return g_ui;
}
QString titleFamily()
{
    static const bool loaded = [] {
        addFaces(QLatin1String("Inter"), [](const QString &, const QString &family) { g_title = family; });
        return true;
    }();
    Q_UNUSED(loaded);
    return g_title;
}

QFont font(qreal pixelSize, int weight, const QString &family)
{
    QString fam = family;
    if (fam.isEmpty()) {
        fam = g_ui;
        if (!g_poppinsByWeight.isEmpty()) {
            // The packaged weight closest to the one asked for.
            auto best = g_poppinsByWeight.cbegin();
            for (auto it = g_poppinsByWeight.cbegin(); it != g_poppinsByWeight.cend(); ++it)
                if (std::abs(it.key() - weight) < std::abs(best.key() - weight))
                    best = it;
            fam = best.value();
        }
    }
    QFont f(fam);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

QString rgba(const QColor &c, qreal alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF() * alpha);
}

QString selectionCss()
{
    return QStringLiteral("selection-background-color: %1; selection-color: %2;")
        .arg(rgba(selectionFill), rgba(selectionText));
}

void apply(QApplication &app)
{
    loadFonts();
    QFont base(g_ui);
    base.setPixelSize(14);
    app.setFont(base);
    QPalette pal = app.palette();
    pal.setColor(QPalette::Window, background);
    // Fields the kit does not style take the same selection from here.
    pal.setColor(QPalette::Highlight, selectionFill);
    pal.setColor(QPalette::HighlightedText, selectionText);
    pal.setColor(QPalette::Link, primary);
    pal.setColor(QPalette::WindowText, textDark);
    pal.setColor(QPalette::Text, textDark);
    pal.setColor(QPalette::Base, Qt::white);
    app.setPalette(pal);
}

} // namespace Theme
