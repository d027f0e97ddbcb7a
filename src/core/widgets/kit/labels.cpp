#include "core/widgets/kit/labels.h"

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

QLabel *unreadableNote(QWidget *parent)
{
    QLabel *note = plainLabel(QString(), Theme::font(12.5), Theme::textGrey, parent);
    note->setObjectName(QStringLiteral("unreadableNoteLabel"));
    note->setWordWrap(true);
    note->setContentsMargins(4, 8, 4, 0);
    note->hide();
    return note;
}

void showUnreadable(QLabel *note, qsizetype count)
{
    if (!note)
        return;
    note->setText(count > 0 ? QString::number(count) + QStringLiteral(" enregistrement(s) illisible(s) non affiché(s)")
                            : QString());
    note->setVisible(count > 0);
}

} // namespace Kit
