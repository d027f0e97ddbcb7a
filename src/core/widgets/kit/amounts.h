#pragma once

#include <QColor>
#include <QJsonValue>
#include <QLabel>
#include <QString>

// Amounts: their text, the amount chips and the total rows.
namespace Kit {

// `_formatMoney`: Format::money followed by one space.
QString _formatMoney(double value);
QString _formatMoney(const QJsonValue &value);

// An amount chip: radius 20 (a pill), its colour at 10 % behind the amount in
// that colour, 12.5 bold.
class AmountChip : public QLabel
{
    Q_OBJECT
public:
    AmountChip(const QString &text, const QColor &colour, QWidget *parent = nullptr);
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};

// `_buildResteChip`: red while the rest is above 0 or not a number, brand green
// otherwise. `red`: 0xFFDC2626, or the red accent of the purchase order lists.
AmountChip *_buildResteChip(double reste, const QColor &red = QColor(0xDC, 0x26, 0x26));
// `_buildPaidChip`: the paid amount, orange while the rest is above 0 or not a
// number, brand green otherwise.
AmountChip *_buildPaidChip(double paid, double reste);
// The colour rules on their own.
QColor resteColour(double reste, const QColor &red = QColor(0xDC, 0x26, 0x26));
QColor paidColour(double reste);
// `_buildTotalRow`: label at the start, value at the end. Plain: grey label 13.5
// (500), value 13.5 (600) in the text colour; bold: label 15 (700) in the text
// colour, value 16 (700) in the accent.
enum class TotalRowTone {
    Invoice, // 0xFF1F2937 / 0xFF098A18: sale and purchase invoices
    History, // 0xFF1F2A24 / 0xFF09650C: invoice histories
};
QWidget *_buildTotalRow(const QString &label, const QString &value, bool isBold = false,
                        TotalRowTone variant = TotalRowTone::Invoice);

} // namespace Kit
