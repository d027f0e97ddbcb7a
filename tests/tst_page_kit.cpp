// The page kit: chips, row tints, the delete confirmation, the pager, amounts,
// the loading and empty panels, the scrolling page and the card heading.
#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/amounts.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/card_shadow.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/pager.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/kit/wrapped_label.h"
#include "core/widgets/theme.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace Kit;

// Registered as a metatype so that QTest::addColumn and QFETCH can carry a whole surface look as
// one row value in surfacePaintedOnce.
Q_DECLARE_METATYPE(Kit::Surface::Look)

namespace {
// The expected strings are built from this character and not typed in, so each comparison checks
// the exact narrow no-break space between groups of three digits.
const QString nb = QString(QChar(0x202F)); // the fr_FR group separator

// The card shadow's tile as it was first written, a pixel at a time: what the
// quick one must still draw.
QImage referenceShadowTile(const Kit::CardShadow::Look &look)
{
    // The tile has the blur as an empty margin on every side, with a (2·radius+1)-square rounded
    // shape in the middle. For blur 24 and radius 16 the side is 48 + 32 + 1 = 81.
    const int margin = look.blur;
    const int radius = look.radius;
    const int side = 2 * margin + 2 * radius + 1;
    // The image starts fully transparent, so the only alpha the blur can spread comes from the
    // rounded shape drawn next.
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        // The painter is kept in its own block so it has ended before the blur reads and writes
        // the image's pixels one at a time.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(margin, margin, 2 * radius + 1, 2 * radius + 1), radius, radius);
    }
    // A one-dimensional box blur of radius r that works only on alpha. It runs along every row, or
    // along every column when vertical is set, and writes back opaque black scaled by the averaged
    // alpha.
    const auto blur = [&img](int r, bool vertical) {
        // Going vertically there is one line per column and each line runs the image's height.
        // Going horizontally it is the other way round.
        const int lines = vertical ? img.width() : img.height();
        const int len = vertical ? img.height() : img.width();
        // The line's alphas are copied out before any are written, so each average reads only the
        // values from before this pass.
        std::vector<int> in(len);
        for (int line = 0; line < lines; ++line) {
            for (int i = 0; i < len; ++i)
                in[i] = qAlpha(vertical ? img.pixel(line, i) : img.pixel(i, line));
            // The first window covers -r..r with indices clamped to 0, so the first pixel counts
            // r+1 times. Edges are padded by repeating the end pixel rather than with zeros.
            int sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += in[qBound(0, i, len - 1)];
            for (int i = 0; i < len; ++i) {
                // The division truncates. For r = 4 each output is the window sum over 9, rounded
                // down.
                const QRgb v = qRgba(0, 0, 0, sum / (2 * r + 1));
                vertical ? img.setPixel(line, i, v) : img.setPixel(i, line, v);
                // Slides the window one step: the pixel at i+r+1 (clamped to the last) comes in
                // and the pixel at i-r (clamped to the first) goes out. The sum stays the sum of
                // 2r+1 entries without summing them again.
                sum += in[qMin(i + r + 1, len - 1)] - in[qMax(i - r, 0)];
            }
        }
    };
    // Three rounds of horizontal-then-vertical box blur, each of radius blur/6 but at least 1.
    // Blur 24 gives r = 4, and blur 3 gives 0, which is raised to 1.
    for (int pass = 0; pass < 3; ++pass) {
        blur(qMax(1, look.blur / 6), false);
        blur(qMax(1, look.blur / 6), true);
    }
    // After the blur the image holds only black with varying alpha. SourceIn then paints the
    // look's colour weighted by that alpha, so no pixel can be more opaque than the colour itself.
    QImage tinted = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&tinted);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(tinted.rect(), look.color);
    return tinted;
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    // Both images are walked over a's size, so b must be at least as large. Each test checks the
    // sizes are equal first.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The four channels are compared separately, and the single worst difference over all
            // pixels is kept. One stray pixel is enough to fail a tolerance.
            worst = std::max({worst, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)),
                              qAbs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}
} // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows that the slot of the
// same name fetches with QFETCH.
class TestPageKit : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test, so every widget built afterwards picks up the theme's fonts and
    // palettes, which several tests compare against Theme colours.
    void initTestCase() { Theme::apply(*qApp); }

    // The card's shadow is a sibling under it that follows it, is painted around
    // it and goes with it.
    void cardShadowFollowsItsCard()
    {
        QWidget host;
        host.resize(400, 300);
        host.setStyleSheet(QStringLiteral("background: white;"));
        // The card is a child of host and has no other owner, so deleting it further down is what
        // should take the shadow with it.
        auto *card = new QFrame(&host);
        card->setStyleSheet(QStringLiteral("background: white; border-radius: 16px;"));
        card->setGeometry(100, 80, 200, 120);
        QPointer<Kit::CardShadow> shadow =
            Kit::CardShadow::attach(card, Kit::CardShadow::Look{24, QPoint(0, 4), QColor(0, 0, 0, 80), 16});
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The shadow rect is the card grown by the blur on every side and moved by the offset.
        // That gives x = 100 − 24 = 76, y = 80 − 24 + 4 = 60, and a size of 200 + 48 by 120 + 48.
        QCOMPARE(shadow->geometry(), QRect(76, 60, 248, 168));
        // Clicks on the shadow's margin must reach whatever lies beneath it and not be swallowed
        // by the shadow.
        QVERIFY(shadow->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Among siblings, an earlier child is painted first. Sitting before the card in the list
        // keeps the shadow under it.
        QVERIFY(host.children().indexOf(shadow) < host.children().indexOf(card));

        const QImage shot = host.grab().toImage();
        // The card's bottom edge is at y = 200, so y = 208 lies inside the shadow, which reaches
        // down to 60 + 168 = 228.
        QVERIFY(qGray(shot.pixel(200, 80 + 120 + 8)) < 250); // below the card: shaded
        QCOMPARE(qGray(shot.pixel(200, 140)), 255);          // on the card: the card
        QCOMPARE(qGray(shot.pixel(10, 10)), 255);            // far away: nothing

        card->move(20, 20);
        // After the move the same sums give x = 20 − 24 = −4 and y = 20 − 24 + 4 = 0, with the
        // size unchanged.
        QCOMPARE(shadow->geometry(), QRect(-4, 0, 248, 168));
        card->hide();
        QVERIFY(shadow->isHidden());
        delete card;
        // QTRY_VERIFY allows the shadow to be removed on a later pass of the event loop rather
        // than at the moment the card is deleted.
        QTRY_VERIFY(!shadow);
    }

    // The remembered heights are a plain wrapped QLabel's at every width, and a new
    // text or font is measured afresh, not answered from what the old one needed.
    void wrappedLabelHeightsAreAQLabels()
    {
        const QString text = QStringLiteral("Connectez-vous pour accéder à votre espace de gestion de pharmacie "
                                            "et gérer vos stocks, ventes et commandes en toute sécurité.");
        Kit::WrappedLabel wrapped(text);
        QLabel plain(text);
        plain.setWordWrap(true);
        // The same widths each time: a height kept from before a change would be answered.
        const auto sameAtEveryWidth = [&] {
            // The widths run from a few characters up to beyond the whole text, so one-line,
            // few-line and many-line layouts are all checked.
            for (int width : {40, 90, 150, 230, 320, 424, 480, 600}) {
                QCOMPARE(wrapped.heightForWidth(width), plain.heightForWidth(width));
                // Asking a second time compares a remembered answer with the plain label's freshly
                // measured one.
                QCOMPARE(wrapped.heightForWidth(width), plain.heightForWidth(width)); // asked again
            }
        };
        sameAtEveryWidth();
        // At 2000 pixels the text is expected to fit on one line. This height is the baseline that
        // the larger font must exceed later.
        const int oneLine = wrapped.heightForWidth(2000);

        // The text is doubled in length at the same widths, so a height kept from the shorter text
        // would now be too small and the comparison would fail.
        wrapped.setText(text + QLatin1Char(' ') + text);
        plain.setText(wrapped.text());
        sameAtEveryWidth();

        QFont large = wrapped.font();
        large.setPixelSize(24);
        // The font is set on both labels, so any difference can only come from a height kept from
        // the old font.
        wrapped.setFont(large);
        plain.setFont(large);
        sameAtEveryWidth();
        QVERIFY(wrapped.heightForWidth(2000) > oneLine);

        wrapped.setStyleSheet(QStringLiteral("QLabel { padding: 10px; }"));
        plain.setStyleSheet(wrapped.styleSheet());
        // Polishing applies the style sheet's padding before measuring. Without it the padding
        // might not yet count in either label's height.
        wrapped.ensurePolished();
        plain.ensurePolished();
        sameAtEveryWidth();
    }

    // The blurred tile, made quickly once per look, draws what the pixel-by-pixel
    // blur drew; a look of another blur, radius or colour has a tile of its own.
    void cardShadowTile_data()
    {
        QTest::addColumn<int>("blur");
        QTest::addColumn<int>("radius");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("sign-in card") << 24 << 16 << QColor(0, 0, 0, 28);
        QTest::newRow("dark, small radius") << 12 << 4 << QColor(0, 0, 0, 80);
        QTest::newRow("green, opaque") << 18 << 10 << QColor(0x2E, 0x7D, 0x32);
        // Blur 3 gives a box radius of max(1, 3/6) = 1, which checks the minimum radius path.
        QTest::newRow("thin blur") << 3 << 16 << QColor(10, 20, 200, 140);
    }
    void cardShadowTile()
    {
        QFETCH(int, blur);
        QFETCH(int, radius);
        QFETCH(QColor, colour);
        // The offset is given but does not matter for the tile. The last comparison below shows a
        // different offset maps to the same tile.
        const Kit::CardShadow::Look look{blur, QPoint(0, 4), colour, radius};
        const QImage reference = referenceShadowTile(look);
        // Taken by reference and compared by cacheKey later on, so the check can see whether the
        // same image is handed back.
        const QImage &tile = Kit::CardShadow::tile(look);
        QCOMPARE(tile.size(), reference.size());
        QCOMPARE(tile.format(), QImage::Format_ARGB32_Premultiplied);
        // One unit per channel is allowed, for rounding between the quick tile and the
        // pixel-by-pixel reference.
        QVERIFY2(largestDifference(tile, reference) <= 1,
                 qPrintable(QString::number(largestDifference(tile, reference))));
        // The shadow is there at all: darkest under the card, nothing at the outer edge.
        const int side = tile.width();
        int darkest = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                darkest = qMax(darkest, qAlpha(tile.pixel(x, y)));
        // The centre of the tile is the middle of the rounded shape, where the blur has the most
        // opaque neighbours on every side.
        QCOMPARE(qAlpha(tile.pixel(side / 2, side / 2)), darkest);
        // SourceIn scales the colour by the blurred alpha, so the peak can reach the colour's
        // alpha but never exceed it. A blur too strong for the radius would fall below half of it.
        QVERIFY(darkest > colour.alpha() / 2 && darkest <= colour.alpha());
        QCOMPARE(qAlpha(tile.pixel(0, 0)), 0);

        // Made once: the same look gives the same image back.
        QCOMPARE(Kit::CardShadow::tile(look).cacheKey(), tile.cacheKey());
        // Another radius, blur or colour: another tile.
        for (Kit::CardShadow::Look other : {Kit::CardShadow::Look{blur, QPoint(0, 4), colour, radius + 2},
                                            Kit::CardShadow::Look{blur + 6, QPoint(0, 4), colour, radius},
                                            Kit::CardShadow::Look{blur, QPoint(0, 4), QColor(200, 0, 0, 90), radius}}) {
            // Each variant changes exactly one of radius, blur or colour from the row's look, so
            // each one proves that field takes part in telling tiles apart.
            const QImage &made = Kit::CardShadow::tile(other);
            QVERIFY(made.cacheKey() != tile.cacheKey());
            QCOMPARE(made.size(), referenceShadowTile(other).size());
            QVERIFY(largestDifference(made, referenceShadowTile(other)) <= 1);
        }
        // The offset moves the shadow but is no part of the tile.
        QCOMPARE(Kit::CardShadow::tile(Kit::CardShadow::Look{blur, QPoint(3, 9), colour, radius}).cacheKey(),
                 tile.cacheKey());
    }

    // A surface draws itself once per size and shows that picture after: what it
    // shows is what drawing it directly gives, and it follows a new size.
    void surfacePaintedOnce_data()
    {
        QTest::addColumn<Kit::Surface::Look>("look");
        // The rows cover both card kinds and three banners, so plain, gradient, diagonal and solid
        // fills all go through the once-per-size picture.
        QTest::newRow("raised card") << Kit::cardLook(Kit::Card::Raised);
        QTest::newRow("outlined card") << Kit::cardLook(Kit::Card::Outlined);
        QTest::newRow("gradient banner") << Kit::cardBreadLook(Kit::Banner::BrandToDark);
        QTest::newRow("diagonal banner") << Kit::cardBreadLook(Kit::Banner::DarkGreen);
        QTest::newRow("solid banner") << Kit::cardBreadLook(Kit::Banner::SolidBrand);
    }
    void surfacePaintedOnce()
    {
        QFETCH(Kit::Surface::Look, look);
        // The host is filled with this page colour, and the direct reference image starts from the
        // same colour, so both are composed over the same background.
        const QColor page(0xF4, 0xF6, 0xF8);
        QWidget host;
        host.setAutoFillBackground(true);
        QPalette pal = host.palette();
        pal.setColor(QPalette::Window, page);
        host.setPalette(pal);
        host.resize(600, 400);
        auto *surface = new Kit::Surface(look, &host);
        surface->setGeometry(30, 30, 400, 160);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Paints the look straight into an image of the given size. This is what the cached
        // picture shown on screen has to match.
        const auto direct = [&](QSize size) {
            QImage img(size, QImage::Format_ARGB32_Premultiplied);
            img.fill(page);
            QPainter p(&img);
            Kit::Surface::paintLook(p, look, size);
            return img;
        };
        const auto shown = [&] {
            // Grabs only the surface's rectangle from the host, so the page behind it is included
            // just as in the direct image.
            return host.grab(surface->geometry()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        // 400x160 appears twice: the second showing must come from the kept picture and still
        // match. The later sizes check that a new size is drawn afresh rather than stretched.
        for (const QSize size : {QSize(400, 160), QSize(400, 160), QSize(250, 90), QSize(520, 300), QSize(50, 40)}) {
            surface->resize(size);
            const QImage got = shown();
            QCOMPARE(got.size(), size);
            // Drawn over the page at once or drawn apart and laid on it: rounding apart, the same.
            QVERIFY2(largestDifference(got, direct(size)) <= 3,
                     qPrintable(QString::number(largestDifference(got, direct(size)))));
            // The box's middle is exactly what a direct paint leaves there (the fill, or
            // for an outlined card the fill under the last shadow layer's tint), the
            // far corner outside the shadow is the page.
            const QPoint middle(size.width() / 2, (size.height() - look.marginBelow) / 2);
            QCOMPARE(got.pixel(middle), direct(size).pixel(middle));
            // The box must be taller than two corner radii plus 2, so the middle is not on a
            // rounded corner.
            const bool roomy = size.height() - look.marginBelow > 2 * look.radius + 2;
            // Only for a look with no border and a fill that is solid, or whose end colour equals
            // its start, must the middle be exactly the fill colour.
            if (roomy && !look.border.isValid() && (!look.fillEnd.isValid() || look.fillEnd == look.fill))
                QCOMPARE(QColor(got.pixel(middle)).rgb(), look.fill.rgb());
            // The far corner lies outside both the box and its shadow, so the page colour must
            // show through unchanged.
            QCOMPARE(got.pixelColor(0, 0).rgb(), page.rgb());
        }
    }

    void chips_data()
    {
        QTest::addColumn<double>("reste");
        QTest::addColumn<QColor>("resteColour");
        QTest::addColumn<QString>("resteText");
        QTest::addColumn<QColor>("paidColour");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Zero and overpaid amounts both count as settled and take the brand colour. The paid chip
        // then also stays brand.
        QTest::newRow("nothing left") << 0.0 << Theme::brand << QStringLiteral("0 ") << Theme::brand;
        QTest::newRow("overpaid") << -500.0 << Theme::brand << QStringLiteral("-500 ") << Theme::brand;
        // Half a franc is shown rounded to 1 but still counts as owed, so the chip is danger and
        // the paid chip turns orange.
        QTest::newRow("half a franc left") << 0.5 << Theme::danger << QStringLiteral("1 ") << Theme::orange;
        // NaN is shown as 0, yet the row expects danger and orange, the same as an amount still
        // owed.
        QTest::newRow("not a number") << nan << Theme::danger << QStringLiteral("0 ") << Theme::orange;
        QTest::newRow("grouped") << 12500.0 << Theme::danger << QStringLiteral("12") + nb + QStringLiteral("500 ")
                                 << Theme::orange;
    }
    void chips()
    {
        QFETCH(double, reste);
        QFETCH(QColor, resteColour);
        QFETCH(QString, resteText);
        QFETCH(QColor, paidColour);
        // The chip has no parent, so the unique_ptr is what deletes it at the end of the test.
        std::unique_ptr<AmountChip> rest(_buildResteChip(reste));
        QCOMPARE(rest->colour(), resteColour);
        QCOMPARE(rest->text(), resteText);
        // The colour must reach the palette's WindowText as well, since that is what actually
        // paints the text.
        QCOMPARE(rest->palette().color(QPalette::WindowText), resteColour);
        // The paid chip always shows 3000 grouped, but its colour depends on the remaining amount
        // passed with it.
        std::unique_ptr<AmountChip> paid(_buildPaidChip(3000, reste));
        QCOMPARE(paid->colour(), paidColour);
        QCOMPARE(paid->text(), QStringLiteral("3") + nb + QStringLiteral("000 "));
        // The purchase order lists draw their red as the red accent.
        std::unique_ptr<AmountChip> accent(_buildResteChip(reste, Colors::redAccent));
        // The accent argument replaces only the danger red. A settled chip stays brand whatever
        // accent is given.
        QCOMPARE(accent->colour(), resteColour == Theme::danger ? Colors::redAccent : Theme::brand);
    }

    void rowColor_data()
    {
        QTest::addColumn<int>("tint");
        QTest::addColumn<QColor>("odd");
        // The surface tint is the colour F4F6F8 at half opacity, built from fractions so that its
        // alpha is exactly 0.5.
        QTest::newRow("surface at 50 %") << int(RowTint::SurfaceHalf)
                                         << QColor::fromRgbF(0xF4 / 255.0, 0xF6 / 255.0, 0xF8 / 255.0, 0.5);
        QTest::newRow("FAFBFC") << int(RowTint::PaleGrey) << QColor(0xFA, 0xFB, 0xFC);
        QTest::newRow("FAFBFD") << int(RowTint::PaleBlueGrey) << QColor(0xFA, 0xFB, 0xFD);
    }
    void rowColor()
    {
        QFETCH(int, tint);
        QFETCH(QColor, odd);
        // The second, fourth, sixth… rows of each page are shaded.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(_rowColor(i, RowTint(tint)), i % 2 ? odd : QColor(Qt::white));
    }

    void formats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("money");
        QTest::newRow("zero") << 0.0 << "0"
                              << "0 ";
        // Grouping repeats every three digits from the right: 1234567 becomes 1, 234, 567, joined
        // by the narrow no-break space.
        QTest::newRow("millions") << 1234567.0 << "1" + nb + "234" + nb + "567"
                                  << "1" + nb + "234" + nb + "567 ";
        QTest::newRow("rounded up") << 1234.6 << "1" + nb + "235"
                                    << "1" + nb + "235 ";
        // Halves round away from zero, so −2.5 becomes −3 and not −2. 1234.6 rounds up to 1235 and
        // 999.4 down to 999.
        QTest::newRow("half away from zero") << -2.5 << "-3"
                                             << "-3 ";
        QTest::newRow("negative grouped") << -1500.0 << "-1" + nb + "500"
                                          << "-1" + nb + "500 ";
        QTest::newRow("below a thousand") << 999.4 << "999"
                                          << "999 ";
    }
    void formats()
    {
        QFETCH(double, value);
        QFETCH(QString, number);
        QFETCH(QString, money);
        QCOMPARE(Format::money(value), number);
        // For every row, the money text is the number text followed by a space.
        QCOMPARE(_formatMoney(value), money);
    }

    void formatsOfServerValues()
    {
        // A numeric string from the server is parsed before rounding and grouping, so 12500.4
        // gives 12 500.
        QCOMPARE(Format::money(QJsonValue(QStringLiteral("12500.4"))), "12" + nb + "500");
        // Text that is not a number and a null JSON value both fall back to zero, never to empty
        // text.
        QCOMPARE(_formatMoney(QJsonValue(QStringLiteral("abc"))), QStringLiteral("0 "));
        QCOMPARE(_formatMoney(QJsonValue()), QStringLiteral("0 "));
    }

    void confirmWithoutSecondLine()
    {
        QWidget page;
        page.resize(800, 600);
        page.show();
        ConfirmOptions options;
        options.question = QStringLiteral("Voulez-vous vraiment supprimer PARACÉTAMOL du panier ?");
        // With an empty detail the detail label must be hidden, not shown blank, and the question
        // alone must stay visible.
        options.detail.clear();
        QPointer<ConfirmDialog> dialog = _confirmDelete(&page, options, [] {});
        QTRY_VERIFY(dialog && dialog->isVisible());
        QVERIFY(!dialog->findChild<QLabel *>("confirmDetailLabel")->isVisible());
        QVERIFY(dialog->findChild<QLabel *>("confirmQuestionLabel")->isVisible());
        // Rejecting closes the dialog before page goes out of scope.
        dialog->reject();
    }

    void confirmClosesThenRuns()
    {
        QWidget page;
        page.resize(800, 600);
        page.show();
        int runs = 0;
        // Starts true, so the check can pass only if the action really ran and found the dialog
        // already hidden or gone.
        bool dialogShownDuringRun = true;
        QPointer<ConfirmDialog> dialog;
        dialog = _confirmDelete(&page, QStringLiteral("Supprimer la vente FV-1 ?"),
                                QStringLiteral("Cette action est irréversible."), [&] {
                                    ++runs;
                                    // The QPointer reads null once the dialog is deleted, so this
                                    // works whether the dialog has been hidden or already
                                    // destroyed.
                                    dialogShownDuringRun = dialog && dialog->isVisible();
                                });
        QTRY_VERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->width(), 400);
        QCOMPARE(dialog->findChild<QLabel *>("confirmQuestionLabel")->text(),
                 QStringLiteral("Supprimer la vente FV-1 ?"));
        QCOMPARE(dialog->findChild<QLabel *>("confirmDetailLabel")->text(),
                 QStringLiteral("Cette action est irréversible."));
        auto *confirm = dialog->findChild<QPushButton *>("confirmButton");
        QCOMPARE(confirm->text(), QStringLiteral("Supprimer"));
        QCOMPARE(confirm->height(), 45);
        QTest::mouseClick(confirm, Qt::LeftButton);
        // Checked right after the click with no wait, so the action runs during the click itself,
        // exactly once.
        QCOMPARE(runs, 1);
        QVERIFY(!dialogShownDuringRun); // a failure toast must never sit under an open dialog
        // The dialog deletes itself after confirming. QTRY_VERIFY waits until the QPointer reads
        // null.
        QTRY_VERIFY(!dialog);
    }

    void cancelRunsNothing()
    {
        QWidget page;
        page.show();
        int runs = 0;
        QPointer<ConfirmDialog> dialog =
            _confirmDelete(&page, QStringLiteral("Q ?"), QStringLiteral("D"), [&] { ++runs; });
        QTRY_VERIFY(dialog && dialog->isVisible());
        QTest::mouseClick(dialog->findChild<QPushButton *>("annulerButton"), Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        // Cancelling also ends with the dialog deleted, and the action never runs.
        QCOMPARE(runs, 0);
    }

    void confirmOtherUse()
    {
        QWidget page;
        page.show();
        ConfirmOptions o;
        o.question = QStringLiteral("Valider la vente FV-3 ?");
        o.detail = QStringLiteral("La vente passera dans les ventes payées.");
        // The same dialog serves other confirmations. The icon, colour and button text come from
        // the options and not from the delete defaults.
        o.icon = Icons::Icon::CheckCircle;
        o.colour = Theme::blue;
        o.confirmLabel = QStringLiteral("Valider");
        int runs = 0;
        QPointer<ConfirmDialog> dialog = _confirmDelete(&page, o, [&] { ++runs; });
        QTRY_VERIFY(dialog && dialog->isVisible());
        auto *confirm = dialog->findChild<QPushButton *>("confirmButton");
        QCOMPARE(confirm->text(), QStringLiteral("Valider"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QCOMPARE(runs, 1);
    }

    void pager_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("numbered");
        // Only the buttons named page1 to page6 are examined. For page 7 of 12, the first five
        // exist, the sixth does not, and none of them is current, so the expected value is 0.
        QTest::addColumn<int>("highlighted"); // 0: none
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("single page") << 1 << 1 << 1 << 1 << false << false;
        QTest::newRow("page 7 of 12") << 7 << 12 << 5 << 0 << true << true;
        QTest::newRow("last of 3") << 3 << 3 << 3 << 3 << true << false;
        QTest::newRow("first of 3") << 1 << 3 << 3 << 1 << false << true;
    }
    void pager()
    {
        QFETCH(int, current);
        QFETCH(int, last);
        QFETCH(int, numbered);
        QFETCH(int, highlighted);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        QList<int> loads;
        // Every page the pager asks to load is recorded in order, so the clicks below can be
        // checked as one list.
        std::unique_ptr<Pagination> pager(_buildPagination(current, last, [&](int p) { loads << p; }));
        pager->show();
        QCOMPARE(pager->findChild<QLabel *>("pagerLabel")->text(),
                 QStringLiteral("Page %1 sur %2").arg(current).arg(last));
        for (int n = 1; n <= 6; ++n) {
            auto *b = pager->findChild<QPushButton *>(QStringLiteral("page%1Button").arg(n));
            // Buttons 1..numbered must exist and every higher one up to 6 must not.
            QCOMPARE(b != nullptr, n <= numbered);
            if (b)
                QCOMPARE(b->property("current").toBool(), n == highlighted);
        }
        auto *prev = pager->findChild<QPushButton *>("previousPageButton");
        auto *nextButton = pager->findChild<QPushButton *>("nextPageButton");
        QCOMPARE(prev->isEnabled(), previous);
        QCOMPARE(nextButton->isEnabled(), next);
        // A disabled arrow draws its icon in grey300 and an enabled one in the dark text colour.
        QCOMPARE(prev->property("iconColour").value<QColor>(), previous ? Theme::textDark : Theme::grey300);
        // Both arrows are clicked whatever their state. A disabled arrow must add nothing to the
        // list.
        QTest::mouseClick(prev, Qt::LeftButton);
        QTest::mouseClick(nextButton, Qt::LeftButton);
        QTest::mouseClick(pager->findChild<QPushButton *>("page1Button"), Qt::LeftButton);
        // The expected order follows the clicks: previous, then next, each only if enabled, then
        // page 1.
        QList<int> expected;
        if (previous)
            expected << current - 1;
        if (next)
            expected << current + 1;
        expected << 1; // a numbered button always loads, the current one included
        QCOMPARE(loads, expected);
    }

    void pagerSetPages()
    {
        int loaded = 0;
        Pagination pager([&](int p) { loaded = p; });
        // On page 2 of 4, next asks for page 3.
        pager.setPages(2, 4);
        QTest::mouseClick(pager.findChild<QPushButton *>("nextPageButton"), Qt::LeftButton);
        QCOMPARE(loaded, 3);
        pager.setPages(3, 4);
        QCoreApplication::processEvents(); // the old buttons go
        // Exactly one page3Button after rebuilding: the buttons from the previous setPages must be
        // gone, not left beside the new ones.
        QCOMPARE(pager.findChildren<QPushButton *>("page3Button").size(), 1);
        // After setPages(3, 4), page 3 is the current page and its button is marked so.
        QVERIFY(pager.findChild<QPushButton *>("page3Button")->property("current").toBool());
    }

    void pageNavButton()
    {
        int runs = 0;
        std::unique_ptr<QPushButton> off(_pageNavButton(false, Icons::Icon::ChevronLeft, [&] { ++runs; }));
        off->show();
        // The button is fixed at 36x36 whatever its icon.
        QCOMPARE(off->size(), QSize(36, 36));
        QTest::mouseClick(off.get(), Qt::LeftButton);
        QCOMPARE(runs, 0); // the action is dropped when the flag is false
        QCOMPARE(off->property("iconColour").value<QColor>(), Theme::grey300);
        std::unique_ptr<QPushButton> on(_pageNavButton(
            true, Icons::Icon::ChevronRight, [&] { ++runs; }, 15));
        on->show();
        QTest::mouseClick(on.get(), Qt::LeftButton);
        QCOMPARE(runs, 1);
        QCOMPARE(on->iconSize(), QSize(15, 15));
    }

    void pagerIconVariants()
    {
        std::unique_ptr<QPushButton> v2(_pagerIconButton(
            Icons::Icon::ChevronLeft, [] {}, PagerIcons::Slate));
        // Slate draws the icon in Colors::slate, and Navy in Colors::ink.
        QCOMPARE(v2->property("iconColour").value<QColor>(), Colors::slate);
        std::unique_ptr<QPushButton> v3(_pagerIconButton(
            Icons::Icon::ChevronLeft, [] {}, PagerIcons::Navy));
        QCOMPARE(v3->property("iconColour").value<QColor>(), Colors::ink);
        // With no action the button is built disabled and grey, rather than clickable with nothing
        // to run.
        std::unique_ptr<QPushButton> none(_pagerIconButton(Icons::Icon::ChevronLeft, nullptr, PagerIcons::Slate));
        QVERIFY(!none->isEnabled());
        QCOMPARE(none->property("iconColour").value<QColor>(), Theme::grey300);
    }

    void actionButtons()
    {
        int runs = 0;
        std::unique_ptr<QPushButton> b(_actionButton(QStringLiteral("Valider"), Theme::blue, [&] { ++runs; }));
        b->show();
        // Action buttons have a fixed height of 38.
        QCOMPARE(b->height(), 38);
        QTest::mouseClick(b.get(), Qt::LeftButton);
        QCOMPARE(runs, 1);
        // A FixedAction supplies its own French label, so callers pass no text.
        std::unique_ptr<QPushButton> fixed(_actionButton(FixedAction::ReglerFacture, [&] { ++runs; }));
        QCOMPARE(fixed->text(), QStringLiteral("Régler la facture"));
        // An invoice number from the server is shown as sent, "&" included.
        std::unique_ptr<QPushButton> link(_actionDetails(QStringLiteral("FV&01"), [&] { ++runs; }));
        link->show();
        // In button text a single & marks a keyboard shortcut and disappears. Doubling it shows
        // the server's & literally.
        QCOMPARE(link->text(), QStringLiteral("FV&&01"));
        QTest::mouseClick(link.get(), Qt::LeftButton);
        // Two runs in total: one from the first action button and one from the details link.
        QCOMPARE(runs, 2);
    }

    void emptyStates()
    {
        std::unique_ptr<QWidget> plain(_buildEmptyState(Icons::Icon::Inbox, QStringLiteral("Aucune facture trouvée")));
        QCOMPARE(plain->findChild<QLabel *>("emptyTitleLabel")->text(), QStringLiteral("Aucune facture trouvée"));
        // With no hint given, the hint label is not created at all, not merely left empty.
        QVERIFY(!plain->findChild<QLabel *>("emptyHintLabel"));
        // This overload also takes the icon colour before the title and hint.
        std::unique_ptr<QWidget> hint(_buildEmptyState(Icons::Icon::Receipt, Theme::textGrey,
                                                       QStringLiteral("Aucune facture trouvée"),
                                                       QStringLiteral("Ajustez la période ou le terme de recherche")));
        QCOMPARE(hint->findChild<QLabel *>("emptyHintLabel")->text(),
                 QStringLiteral("Ajustez la période ou le terme de recherche"));
        int resets = 0;
        std::unique_ptr<QWidget> none(_buildAucunResultat(QStringLiteral("Aucun résultat"),
                                                          QStringLiteral("Essayez un autre terme"), [&] { ++resets; }));
        none->show();
        auto *reset = none->findChild<QPushButton *>("resetButton");
        QCOMPARE(reset->text(), QStringLiteral("Réinitialiser"));
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(resets, 1);
        // Server text never turns into markup.
        std::unique_ptr<QWidget> markup(_buildEmptyState(Icons::Icon::Inbox, QStringLiteral("<b>x</b>")));
        // Plain text format keeps a server string like <b>x</b> from being rendered as bold
        // markup.
        QCOMPARE(markup->findChild<QLabel *>("emptyTitleLabel")->textFormat(), Qt::PlainText);
    }

    // The failure's text takes the room its card gives it: one line when it fits,
    // else lines as wide as the card allows, never a narrow column of three.
    void failureTextUsesTheWidth_data()
    {
        QTest::addColumn<int>("width");
        // 1100 leaves room for the whole sentence on one line, while 420 forces it to wrap at the
        // card's width.
        QTest::newRow("wide card: one line") << 1100;
        QTest::newRow("narrow card: wrapped at its width") << 420;
    }
    void failureTextUsesTheWidth()
    {
        QFETCH(int, width);
        const QString text = QStringLiteral("Le serveur n'a pas répondu à temps : vérifiez la connexion du poste et "
                                            "réessayez");
        QWidget card;
        auto *col = new QVBoxLayout(&card);
        // The retry callback does nothing here. Only the text's layout is under test.
        auto *state = new FailureState([] {}, &card);
        state->setText(text);
        col->addWidget(state);
        card.resize(width, 400);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto *label = state->findChild<QLabel *>("failureText");
        // The label has a width only after the layout has run, so the checks wait for it.
        QTRY_VERIFY(label->width() > 0);
        const QFontMetrics fm(label->font());
        const int natural = fm.horizontalAdvance(text);
        // What the state leaves beside its icon: its margins, the icon and the gap.
        const int room = state->width() - 2 * 16 - 28 - 10;
        // The label takes at least the text's natural width, or the whole room when the text is
        // wider, with 2 pixels of slack. This rules out a narrow column.
        QVERIFY2(label->width() >= qMin(natural, room) - 2, qPrintable(QString::number(label->width())));
        if (natural < room)
            QCOMPARE(label->height(), label->heightForWidth(label->width()));
        // As few lines as the width allows (a word carried over may add one).
        QVERIFY(label->height() / fm.lineSpacing() <= (natural < room ? 1 : (natural + room - 1) / room + 1));
        QVERIFY(label->height() >= label->heightForWidth(label->width())); // every line shown
        // The label must lie entirely inside the state, so no part of the text is clipped.
        QVERIFY(state->rect().contains(label->geometry()));
    }

    // A field's refusal wraps within its column: a long reason never widens it.
    void fieldErrorKeepsItsColumn()
    {
        QWidget form;
        auto *grid = new QGridLayout(&form);
        QList<QLineEdit *> fields;
        QList<FieldErrorLabel *> errors;
        // Three equal columns, each a field with its error label underneath. The grid must keep
        // their widths equal.
        for (int c = 0; c < 3; ++c) {
            auto *box = new QWidget(&form);
            auto *col = new QVBoxLayout(box);
            col->setContentsMargins(0, 0, 0, 0);
            fields << new QLineEdit(box);
            col->addWidget(fields.last());
            errors << new FieldErrorLabel(Theme::font(12), Theme::danger, box);
            errors.last()->setContentsMargins(12, 4, 12, 0);
            col->addWidget(errors.last());
            // Top alignment keeps a column from being stretched vertically when a taller error
            // grows in one of the others.
            grid->addWidget(box, 0, c, Qt::AlignTop);
            grid->setColumnStretch(c, 1);
        }
        form.resize(600, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int before = fields[1]->width();
        // The reason ends with fifty digits with no space, a run that cannot be broken at a word,
        // and so the widest case for the column.
        errors[1]->setText(QStringLiteral("Montant trop élevé (au plus 1\u202F000\u202F000\u202F000\u202F000 GNF) "
                                          "12345678901234567890123456789012345678901234567890"));
        // Waits until the label has been given the full height its wrapped text needs at its
        // current width.
        QTRY_VERIFY(errors[1]->height() >= errors[1]->heightForWidth(errors[1]->width()));
        // Its column as before, and so the others (to the layout's rounding).
        for (QLineEdit *field : fields)
            QVERIFY2(qAbs(field->width() - before) <= 1, qPrintable(QString::number(field->width())));
        // The error is exactly as wide as the field above it and does not spill past the column.
        QCOMPARE(errors[1]->width(), fields[1]->width());
        // More than three lines tall shows the long reason was wrapped, and shown whole rather
        // than cut off.
        QVERIFY(errors[1]->height() > 3 * QFontMetrics(errors[1]->font()).lineSpacing()); // wrapped, whole
        QCOMPARE(errors[1]->textFormat(), Qt::PlainText);
    }

    void loaders()
    {
        // The first argument is the bar height that each bar must take.
        std::unique_ptr<QWidget> still(_tableSkeletonLoader(55, 10));
        const auto bars = still->findChildren<QWidget *>("skeletonBar");
        QCOMPARE(bars.size(), 6);
        QCOMPARE(bars.first()->height(), 55);
        // No Shimmer child means the skeleton is drawn still, without a moving sweep.
        QVERIFY(!still->findChild<Shimmer *>()); // drawn still

        const QList<QPair<Skeleton, int>> counts{{Skeleton::SpacedBars, 6},
                                                 {Skeleton::FiveBars, 5},
                                                 {Skeleton::SixBars, 6},
                                                 {Skeleton::BorderedBars, 5},
                                                 {Skeleton::ReturnsTable, 7}};
        // Each variant must build a Shimmer holding its own number of bars.
        for (const auto &[variant, n] : counts) {
            std::unique_ptr<QWidget> sh(_buildShimmer(variant));
            QVERIFY(qobject_cast<Shimmer *>(sh.get()));
            QCOMPARE(sh->findChildren<ShimmerBar *>().size(), n);
        }
        std::unique_ptr<QWidget> v4(_buildShimmer(Skeleton::BorderedBars));
        // BorderedBars sweeps each bar on its own rather than in one band across them all.
        QCOMPARE(static_cast<Shimmer *>(v4.get())->sweep(), Shimmer::Sweep::PerBar);
    }

    void settingsOutlineColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("barWidth");
        // The rows fit a gap of 18 between columns: (900 − 2·18)/3 = 288, (899 − 18)/2 = 440.5
        // shown as 441, and (560 − 18)/2 = 271. Below 560 there is one column.
        QTest::newRow("900: three of 288") << 900 << 3 << 288;
        QTest::newRow("899: two of 440.5") << 899 << 2 << 441;
        QTest::newRow("560: two") << 560 << 2 << 271;
        QTest::newRow("559: one full width") << 559 << 1 << 559;
    }
    void settingsOutlineColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, barWidth);
        // Below 600 the compact form is used, which has 18 of padding instead of 24.
        const bool compact = width < 600;
        std::unique_ptr<QWidget> sh(_buildShimmer(Skeleton::SettingsForm, compact));
        QWidget *grid = sh->findChild<QWidget *>("fieldBarGrid");
        QVERIFY(grid);
        // The card's inner width is the page's width less its padding on both sides.
        sh->resize(width + 2 * (compact ? 18 : 24), 900);
        sh->show();
        QTRY_COMPARE(grid->width(), width);
        // Six field bars, each 54 high, placed in as many columns as the width allows.
        const auto bars = grid->findChildren<ShimmerBar *>();
        QCOMPARE(bars.size(), 6);
        QSet<int> xs;
        for (ShimmerBar *b : bars) {
            xs.insert(b->x());
            QCOMPARE(b->width(), barWidth);
            QCOMPARE(b->height(), 54);
        }
        // The number of distinct x positions among the bars is the number of columns they were
        // laid out in.
        QCOMPARE(xs.size(), columns);
    }

    void totalRows()
    {
        std::unique_ptr<QWidget> plain(_buildTotalRow(QStringLiteral("Remise"), QStringLiteral("500")));
        auto *label = plain->findChild<QLabel *>("totalLabel");
        // A plain total row has a medium-weight label in grey.
        QCOMPARE(label->font().weight(), QFont::Medium);
        QCOMPARE(label->palette().color(QPalette::WindowText), Theme::textGrey);
        std::unique_ptr<QWidget> bold(
            _buildTotalRow(QStringLiteral("Montant Net"), QStringLiteral("1 000"), true, TotalRowTone::History));
        auto *value = bold->findChild<QLabel *>("totalValueLabel");
        QCOMPARE(value->font().weight(), QFont::Bold);
        QCOMPARE(value->palette().color(QPalette::WindowText), Theme::deepGreen);
    }

    void labeledField()
    {
        // The edit starts with no parent. The box adopts it, so the unique_ptr to the box deletes
        // it too.
        auto *edit = new QLabel(QStringLiteral("champ"));
        std::unique_ptr<QWidget> box(_labeledField(edit, QStringLiteral("Quantité")));
        auto *label = box->findChild<QLabel *>("fieldLabel");
        QCOMPARE(label->text(), QStringLiteral("Quantité"));
        QCOMPARE(label->palette().color(QPalette::WindowText), Theme::textGrey);
        // The field widget has been moved under the returned box, beside its label.
        QCOMPARE(edit->parentWidget(), box.get());
    }

    // What the page shows in its margin, and whether content wider than the page
    // scrolls sideways or is squeezed into it.
    void scrollingPage_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("seeThrough");
        QTest::addColumn<int>("margin");
        QTest::addColumn<bool>("sideways");
        QTest::addColumn<QColor>("marginShows");
        // See-through, the view shows the window colour the shell paints under its
        // pages (the scroll area's style sheet keeps a parent's own palette out).
        QTest::newRow("own background") << QColor(0xFA, 0xFB, 0xFD) << false << 20 << false << QColor(0xFA, 0xFB, 0xFD);
        QTest::newRow("see-through") << QColor() << true << 24 << false << Theme::background;
        // Only with sideways set may content wider than the page scroll horizontally. Otherwise it
        // is squeezed into the page's width.
        QTest::newRow("sideways") << Theme::surface << false << 24 << true << Theme::surface;
    }

    void scrollingPage()
    {
        QFETCH(QColor, background);
        QFETCH(bool, seeThrough);
        QFETCH(int, margin);
        QFETCH(bool, sideways);
        QFETCH(QColor, marginShows);
        QWidget host;
        host.setAutoFillBackground(true);
        QPalette pal = host.palette();
        // The host gets a colour no row expects. The see-through row must show Theme::background
        // and never this parent colour.
        pal.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
        host.setPalette(pal);
        auto *hostCol = new QVBoxLayout(&host);
        hostCol->setContentsMargins(0, 0, 0, 0);
        auto *page = new QWidget(&host);
        hostCol->addWidget(page);
        PageScrollLook look;
        look.background = background;
        look.seeThrough = seeThrough;
        look.margin = margin;
        look.sideways = sideways;
        QVBoxLayout *col = Kit::scrollingPage(page, look);
        auto *wide = new QLabel(QStringLiteral("Produits"));
        // At least 600 wide in a 400-wide host, so the page has to either scroll sideways or
        // squeeze the label.
        wide->setMinimumSize(600, 50);
        col->addWidget(wide);
        host.resize(400, 300);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
        QVERIFY(scroll);
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("pageContent")));
        // The content starts one margin in from the top and from the left.
        QTRY_COMPARE(wide->geometry().topLeft(), QPoint(margin, margin));
        // The horizontal scroll bar appears only when sideways is set and the content is too wide.
        QCOMPARE(scroll->horizontalScrollBar()->isVisible(), sideways);
        const QImage picture = host.grab().toImage();
        // Half a margin in from the corner lies in the margin, above and beside the content, so it
        // shows whatever the page paints there.
        QCOMPARE(picture.pixelColor(margin / 2, margin / 2), marginShows);
    }

    // The heading of a card: the icon, then the title; the look is the page's.
    void cardHeading_data()
    {
        QTest::addColumn<QColor>("iconColour");
        QTest::addColumn<int>("iconSize");
        QTest::addColumn<QColor>("titleColour");
        QTest::addColumn<int>("below");
        // Invalid colours mean the defaults: brand for the icon and dark text for the title.
        QTest::newRow("default") << QColor() << 22 << QColor() << 16;
        QTest::newRow("page's own") << Theme::deepGreen << 18 << Colors::inkGreen << 0;
    }

    void cardHeading()
    {
        QFETCH(QColor, iconColour);
        QFETCH(int, iconSize);
        QFETCH(QColor, titleColour);
        QFETCH(int, below);
        CardHeadingLook look;
        look.iconColour = iconColour;
        look.iconSize = iconSize;
        look.titleColour = titleColour;
        // The title is given this object name so the test can find it among the heading's labels.
        look.titleName = QStringLiteral("headingTitleLabel");
        look.below = below;
        // Passed as the trailing widget, so the heading takes it over and lays it out at its end.
        auto *count = new QLabel(QStringLiteral("3"));
        std::unique_ptr<QWidget> heading(
            Kit::cardHeading(Icons::Icon::Search, QStringLiteral("Ajouter un produit"), look, count));
        // 100 pixels more than needed, so a trailing widget placed right after the title would no
        // longer reach the far edge.
        heading->resize(heading->sizeHint().width() + 100, heading->sizeHint().height());
        heading->show();
        QVERIFY(QTest::qWaitForWindowExposed(heading.get()));

        auto *title = heading->findChild<QLabel *>(QStringLiteral("headingTitleLabel"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Ajouter un produit"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(title->palette().color(QPalette::WindowText), titleColour.isValid() ? titleColour : Theme::textDark);
        const QList<QLabel *> labels = heading->findChildren<QLabel *>();
        QLabel *icon = nullptr;
        // The icon is found as the one label that carries a pixmap. The title and count labels do
        // not.
        for (QLabel *l : labels)
            if (!l->pixmap().isNull())
                icon = l;
        QVERIFY(icon);
        // The pixmap must be exactly the icon drawn in the resolved colour and size, compared
        // pixel for pixel.
        QCOMPARE(
            icon->pixmap().toImage(),
            Icons::pixmap(Icons::Icon::Search, iconColour.isValid() ? iconColour : Theme::brand, iconSize).toImage());
        QVERIFY(icon->geometry().right() < title->geometry().left());
        // `trailing` sits at the far end, not after the title.
        QCOMPARE(count->geometry().right(), heading->width() - 1);
        // The space left under the taller of icon and title is exactly below.
        QCOMPARE(heading->height() - qMax(icon->geometry().bottom(), title->geometry().bottom()) - 1, below);
    }

    // One set draws every icon of the client: each entry draws a picture of its
    // own (an entry without a drawing would paint nothing, two alike would be one
    // icon under two names).
    void everyIconDraws()
    {
        QSet<QByteArray> pictures;
        // Counts the icons from 0 to Table, so the enum must run without gaps from 0 with Table as
        // its last entry.
        const int count = int(Icons::Icon::Table) + 1; // the last entry of the enum
        for (int i = 0; i < count; ++i) {
            const QImage image = Icons::pixmap(Icons::Icon(i), Qt::black, 24).toImage();
            bool painted = false;
            // The search stops at the first pixel with any alpha. One is enough to prove the icon
            // drew something.
            for (int y = 0; y < image.height() && !painted; ++y)
                for (int x = 0; x < image.width() && !painted; ++x)
                    painted = qAlpha(image.pixel(x, y)) > 0;
            QVERIFY2(painted, qPrintable(QString::number(i)));
            // The raw pixel bytes are the key. Two entries that draw identically give equal keys
            // and fail on the second.
            const QByteArray bytes(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
            QVERIFY2(!pictures.contains(bytes), qPrintable(QString::number(i)));
            pictures.insert(bytes);
        }
    }

    void setLoading()
    {
        bool loading = false;
        int shown = 0;
        // Setting the flag to true must both set it and call the callback that shows the loader,
        // exactly once.
        _setLoading(loading, true, [&] { ++shown; });
        QVERIFY(loading);
        QCOMPARE(shown, 1);
    }

    // An empty choice list is loaded again by the gestures that open it, and only
    // while it is empty.
    void reloadWhenOpenedEmpty_data()
    {
        QTest::addColumn<int>("key"); // 0: a click
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("click") << 0 << 0 << true;
        QTest::newRow("F4") << int(Qt::Key_F4) << 0 << true;
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << true;
        // With Alt, the up and down arrows open the list, while a bare down arrow or a letter does
        // not and must not reload.
        QTest::newRow("alt down") << int(Qt::Key_Down) << int(Qt::AltModifier) << true;
        QTest::newRow("alt up") << int(Qt::Key_Up) << int(Qt::AltModifier) << true;
        QTest::newRow("down alone") << int(Qt::Key_Down) << 0 << false;
        QTest::newRow("a letter") << int(Qt::Key_A) << 0 << false;
    }
    void reloadWhenOpenedEmpty()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, reloads);
        QWidget host;
        auto *box = new QComboBox(&host);
        int reloaded = 0;
        // The reload callback only counts calls, so each gesture can be checked for one reload or
        // none.
        Kit::reloadWhenOpenedEmpty(box, [&reloaded] { ++reloaded; });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const auto open = [&] {
            if (key == 0)
                QTest::mouseClick(box, Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            // The popup is closed after each gesture, so the second gesture opens the list again
            // instead of landing on an open popup.
            box->hidePopup();
        };
        open();
        // On an empty list, a gesture that opens it reloads once and any other gesture does
        // nothing.
        QCOMPARE(reloaded, reloads ? 1 : 0);
        // Once the list has an item, the same opening gesture must not reload again, so the count
        // stays where it was.
        box->addItem(QStringLiteral("Espèces"));
        open();
        QCOMPARE(reloaded, reloads ? 1 : 0);
    }
};

MIRVOLA_TEST_MAIN(TestPageKit)
#include "tst_page_kit.moc"
