#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

// Labels: server text as plain text, a field under its label.
namespace Kit {

// A QLabel for server text: always plain text.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);
// `_labeledField`: the label (0xFF6B7280, 12.5, weight 600), 6 pixels, the field.
QWidget *_labeledField(QWidget *field, const QString &label);

// The note under a table whose list left records out ("unreadableNoteLabel"),
// hidden while none was.
QLabel *unreadableNote(QWidget *parent = nullptr);
// "N enregistrement(s) illisible(s) non affiché(s)"; 0 hides the note.
void showUnreadable(QLabel *note, qsizetype count);

} // namespace Kit
