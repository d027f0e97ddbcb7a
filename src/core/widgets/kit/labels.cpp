#include "core/widgets/kit/labels.h"

#include "core/widgets/elided_label.h"
#include "core/widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Kit {

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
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

QWidget *_labeledField(QWidget *field, const QString &label)
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QLabel *l = plainLabel(label, Theme::font(12.5, QFont::DemiBold), Theme::textGrey, box);
    l->setObjectName(QStringLiteral("fieldLabel"));
    col->addWidget(l, 0, Qt::AlignLeft);
    col->addSpacing(6);
    if (field)
        col->addWidget(field);
    return box;
}

} // namespace Kit
