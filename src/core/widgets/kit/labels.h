#pragma once

#include "core/widgets/elided_label.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

class QTextLayout;

// Labels: server text as plain text, a field under its label.
namespace Kit {

// A QLabel for server text: always plain text.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);
// A one-line label of a server's text (a name) that never widens its place:
// elided at the width it is given, the whole text as tool tip once cut.
ElidedLabel *serverLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);
// `_labeledField`: the label (0xFF6B7280, 12.5, weight 600), 6 pixels, the field.
QWidget *_labeledField(QWidget *field, const QString &label);

// The reason under a field that refuses what it holds ("Montant trop élevé ..."):
// plain text wrapped at the width its column gives it, a word longer than that
// broken where it reaches the edge, so that the text is always whole and never
// widens its column (its width is the column's, not the text's).
class FieldErrorLabel : public QLabel
{
public:
    FieldErrorLabel(const QFont &font, const QColor &colour, QWidget *parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The lines of the text within `width` pixels; their height.
    int layOut(QTextLayout &layout, int width) const;
};

// The note under a table whose list left records out ("unreadableNoteLabel"),
// hidden while none was.
QLabel *unreadableNote(QWidget *parent = nullptr);
// "N enregistrement(s) illisible(s) non affiché(s)".
QString unreadableText(qsizetype count);
// The note's text for `count`; 0 hides the note.
void showUnreadable(QLabel *note, qsizetype count);

} // namespace Kit
