#pragma once

#include <QHash>
#include <QLabel>
#include <QString>

namespace Kit {

// A word-wrapped plain-text label that remembers its height for each width: a
// layout asks a wrapped label for it many times as it settles, and QLabel lays the
// whole text out again for every question.
class WrappedLabel : public QLabel
{
public:
    explicit WrappedLabel(const QString &text, QWidget *parent = nullptr);
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    mutable QHash<int, int> m_heights;
    mutable QString m_measured; // the text the heights are for
};

} // namespace Kit
