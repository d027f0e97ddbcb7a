#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class QVariantAnimation;

// A plain placeholder shape. Under a Shimmer it is painted in the shimmer's base
// colour with the sweeping highlight; elsewhere in its own fill colour. A valid
// border colour adds a 1-pixel border. Expands horizontally unless given a width.
class ShimmerBar : public QWidget
{
    Q_OBJECT
public:
    explicit ShimmerBar(int height, qreal radius = 8, QColor fill = Qt::white, QColor border = QColor(),
                        QWidget *parent = nullptr);

    qreal radius() const { return m_radius; }
    QColor fill() const { return m_fill; }
    QColor border() const { return m_border; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    QColor m_fill;
    QColor m_border;
};

// A loading placeholder: a container whose ShimmerBar descendants are painted in
// a base colour while a band of a lighter highlight colour sweeps across them
// again and again (clipped to the bars; the space between them stays clear).
//
//   auto *sh = new Shimmer(Theme::grey200, Theme::grey100);   // one band over the column
//   for (int i = 0; i < 6; ++i)
//       sh->addBar(44, 8, 8);                                  // height, radius, space after
//
// Other arrangements: build rows or grids of ShimmerBars inside widgets placed in
// columnLayout(); every bar below the Shimmer takes part in the sweep. With
// Sweep::PerBar each bar gets a band of its own instead of one band over the whole.
class Shimmer : public QWidget
{
    Q_OBJECT
public:
    enum class Sweep { Column, PerBar };

    explicit Shimmer(QColor base = QColor(0xEE, 0xEE, 0xEE), QColor highlight = QColor(0xF5, 0xF5, 0xF5),
                     Sweep sweep = Sweep::Column, QWidget *parent = nullptr);

    // The column the bars go into (no margins, no spacing of its own).
    QVBoxLayout *columnLayout() const { return m_column; }
    // Appends a full-width bar, then `spaceAfter` pixels of space.
    ShimmerBar *addBar(int height, qreal radius = 8, int spaceAfter = 0, QColor fill = Qt::white,
                       QColor border = QColor());
    void addSpacing(int pixels);

    Sweep sweep() const { return m_sweep; }
    // Position of the band, 0 to 1 across the swept width; it loops while shown.
    qreal phase() const { return m_phase; }
    // Period of one sweep.
    static constexpr int kPeriodMs = 1500;

    // The brush a bar paints with, in the bar's own coordinates.
    QBrush brushFor(const QWidget *bar) const;
    // The shimmer a bar belongs to, if any.
    static Shimmer *of(const QWidget *bar);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void repaintBars();

    QColor m_base;
    QColor m_highlight;
    Sweep m_sweep;
    qreal m_phase = 0.0;
    QVBoxLayout *m_column;
    QVariantAnimation *m_animation;
};

// The loading placeholders of the pages, built on the bars above.
namespace Kit {

// `_tableSkeletonLoader`: six still grey bars, 6 above and below each.
QWidget *_tableSkeletonLoader(int barHeight = 52, int radius = 8);

// `_buildShimmer`: bars under a sweeping highlight (built on Shimmer).
enum class Skeleton {
    SpacedBars,   // six 44 bars, 8 above and below, grey 200 / grey 100
    FiveBars,     // five 46 bars, 12 below, grey 200 / grey 100
    SixBars,      // six 46 bars, 8 below, grey 300 / grey 100
    BorderedBars, // five bordered 52 bars, radius 10, 12 below, a band per bar, 0xFFE5E9F0 / 0xFFF8FAFC
    SettingsForm, // the settings form outline (`compact` below 600 wide), grey 300 / grey 100
    ReturnsTable, // the returns table: a 44 header bar and six 56 bars
};
QWidget *_buildShimmer(Skeleton variant = Skeleton::SpacedBars, bool compact = false);

} // namespace Kit
