#pragma once

#include "core/widgets/elided_label.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

// Labels: server text as plain text, a field under its label.
namespace Kit {

// A QLabel for server text: always plain text.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);
// A one-line label of a server's text (a name) that never widens its place:
// elided at the width it is given, the whole text as tool tip once cut.
ElidedLabel *serverLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);
// `_labeledField`: the label (0xFF6B7280, 12.5, weight 600), 6 pixels, the field.
QWidget *_labeledField(QWidget *field, const QString &label);

} // namespace Kit
