#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>

class DashboardStatCard1;

// The eight amount cards of the dashboard in a grid that follows its width.
class DashboardCards1 : public QWidget
{
    Q_OBJECT
public:
    // Without a summary the cards show that no figure is available.
    explicit DashboardCards1(const std::optional<QJsonObject> &summary, QWidget *parent = nullptr);

    struct Shape
    {
        int columns;
        qreal aspect; // card width to height
    };
    static Shape shapeFor(int width);
    static constexpr int kSpacing = 20;

    const QList<DashboardStatCard1 *> &cards() const { return m_cards; }
    int columns() const { return shapeFor(width()).columns; }
    // Height of the grid at a width.
    int heightFor(int width) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCards();
    QList<DashboardStatCard1 *> m_cards;
};
