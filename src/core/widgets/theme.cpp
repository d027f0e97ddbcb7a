#include "core/widgets/theme.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QList>
#include <QPalette>
#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace Theme {

namespace {
QString g_ui = QStringLiteral("Poppins");
QString g_title = QStringLiteral("Inter");

// One embedded Poppins weight; its family is known once it is registered (some
// packaged weights carry a family name of their own, "Poppins SemiBold").
struct Face
{
    int weight = 0;
    QString path;
    QString family;
};
QList<Face> g_faces; // by weight; empty until loadFonts()
bool g_restLoaded = false;

// The weights the sign-in draws with: the only ones its first frame waits for.
constexpr int kStartWeights[] = {QFont::Normal, QFont::DemiBold};

// Registers one embedded file; its first family, or an empty text.
QString addFace(const QString &path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

// Every file still unregistered, Inter's with Poppins' other weights: Qt reads its
// list of fonts again after each registration, so they come in one go.
void loadRest()
{
    if (g_restLoaded)
        return;
    g_restLoaded = true;
    for (Face &face : g_faces)
        if (face.family.isEmpty())
            face.family = addFace(face.path);
    QDirIterator it(QStringLiteral(":/fonts"));
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String("Inter")))
            if (const QString family = addFace(path); !family.isEmpty())
                g_title = family;
    }
}
} // namespace

void loadFonts()
{
    if (!g_faces.isEmpty())
        return;
    QDirIterator it(QStringLiteral(":/fonts"));
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String("poppins")))
            g_faces.append({path.section(QLatin1Char('-'), 2, 2).toInt(), path, QString()});
    }
    std::sort(g_faces.begin(), g_faces.end(), [](const Face &a, const Face &b) { return a.weight < b.weight; });
    for (Face &face : g_faces) {
        if (std::find(std::begin(kStartWeights), std::end(kStartWeights), face.weight) == std::end(kStartWeights))
            continue;
        face.family = addFace(face.path);
        if (face.weight == QFont::Normal && !face.family.isEmpty())
            g_ui = face.family;
    }
}

QString uiFamily()
{
    return g_ui;
}
QString titleFamily()
{
    loadRest();
    return g_title;
}

QFont font(qreal pixelSize, int weight, const QString &family)
{
    QString fam = family;
    if (fam.isEmpty()) {
        fam = g_ui;
        if (!g_faces.isEmpty()) {
            // The packaged weight closest to the one asked for.
            auto best = g_faces.begin();
            for (auto it = g_faces.begin(); it != g_faces.end(); ++it)
                if (std::abs(it->weight - weight) < std::abs(best->weight - weight))
                    best = it;
            if (best->family.isEmpty())
                loadRest();
            if (!best->family.isEmpty())
                fam = best->family;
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
