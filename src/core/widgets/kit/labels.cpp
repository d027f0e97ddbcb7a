/*
 * Builds the labels that show server text. plainLabel and serverLabel make a label with a given
 * font and colour. FieldErrorLabel lays out its own text with QTextLayout, wrapping it at the
 * width its column gives it. heightForWidth and paintEvent use the same layOut, so the height the
 * layout reserves matches the lines that are drawn. The unreadable-record note is made hidden and
 * is shown only while showUnreadable is given a count above zero.
 */
#include "core/widgets/kit/labels.h"

#include "core/widgets/elided_label.h"
#include "core/widgets/theme.h"

#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QtMath>

namespace Kit {

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text, so markup in a server string is shown as typed and not rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    // The colour goes through the palette's WindowText role, which QLabel uses for its text.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

ElidedLabel *serverLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new ElidedLabel(text, parent);
    label->setFont(font);
    label->setTextColor(colour);
    return label;
}

// Stacks a grey label above an optional field with no outer margins; a null field gives the label
// alone.
QWidget *_labeledField(QWidget *field, const QString &label)
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QLabel *l = plainLabel(label, Theme::font(12.5, QFont::DemiBold), Theme::textGrey, box);
    l->setObjectName(QStringLiteral("fieldLabel"));
    col->addWidget(l, 0, Qt::AlignLeft);
    // The only gap between label and field, since the column's spacing is zero.
    col->addSpacing(6);
    if (field)
        col->addWidget(field);
    return box;
}

FieldErrorLabel::FieldErrorLabel(const QFont &font, const QColor &colour, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
    // The column's width, whatever the text: the height follows (heightForWidth).
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Without this flag the layout does not ask heightForWidth, and wrapped lines would be clipped
    // to a single line's height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int FieldErrorLabel::layOut(QTextLayout &layout, int width) const
{
    QTextOption option(Qt::AlignLeft);
    // Breaks at spaces, or inside a word that is wider than the line, so a long unbroken string
    // still wraps.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFont(font());
    const QFontMetrics fm(font());
    qreal y = 0;
    layout.beginLayout();
    // createLine returns an invalid line once the whole text is placed, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of zero or less, from a collapsed column, is raised to 1 pixel so each line
        // still gets a positive width.
        line.setLineWidth(qMax(1, width));
        line.setPosition(QPointF(0, y));
        // Each line adds the font's line spacing, so three wrapped lines at a spacing of 17 give a
        // height of 51.
        y += fm.lineSpacing();
    }
    layout.endLayout();
    return qCeil(y);
}

int FieldErrorLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // An empty message takes only its margins, so a field with no error adds no visible height.
    if (text().isEmpty())
        return m.top() + m.bottom();
    QTextLayout layout(text());
    // The text gets the width left after the side margins; the vertical margins are added back
    // around the text's height.
    return layOut(layout, width - m.left() - m.right()) + m.top() + m.bottom();
}

QSize FieldErrorLabel::sizeHint() const
{
    // One line as wide as the text; its column ignores the width (the size policy).
    const QMargins m = contentsMargins();
    const QFontMetrics fm(font());
    // The width of the text on one line; the size policy ignores it, and it is used only to work
    // out the matching height.
    const int w = fm.horizontalAdvance(text()) + m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

QSize FieldErrorLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    // At least one line tall while there is text, so a very narrow column still keeps the first
    // line.
    return QSize(m.left() + m.right(),
                 text().isEmpty() ? 0 : QFontMetrics(font()).lineSpacing() + m.top() + m.bottom());
}

void FieldErrorLabel::paintEvent(QPaintEvent *)
{
    const QRect r = contentsRect();
    QTextLayout layout(text());
    // Laid out again at the current content width, the same width heightForWidth was asked for, so
    // the drawn lines fill the reserved height.
    layOut(layout, r.width());
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    layout.draw(&p, r.topLeft());
}

QLabel *unreadableNote(QWidget *parent)
{
    // Starts empty and hidden; showUnreadable fills and reveals it.
    QLabel *note = plainLabel(QString(), Theme::font(12.5), Theme::textGrey, parent);
    note->setObjectName(QStringLiteral("unreadableNoteLabel"));
    note->setWordWrap(true);
    note->setContentsMargins(4, 8, 4, 0);
    note->hide();
    return note;
}

QString unreadableText(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" enregistrement(s) illisible(s) non affiché(s)");
}

void showUnreadable(QLabel *note, qsizetype count)
{
    if (!note)
        return;
    // A count of zero or less clears the text and hides the note; a positive count shows the
    // counted sentence.
    note->setText(count > 0 ? unreadableText(count) : QString());
    note->setVisible(count > 0);
}

} // namespace Kit
