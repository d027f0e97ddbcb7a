#pragma once

#include <QColor>
#include <QDialog>

class QVBoxLayout;

namespace Kit {

// The frame of the list dialogs (invoice, settlement history, payment): a
// frameless modal panel with rounded corners at the top centre of the window,
// `margin` from its edges (`top` above it), at most `maxWidth` wide (or exactly
// `width`), no taller than the window allows. Opened with open(); deletes itself
// when closed.
struct ModalPanelLook
{
    int maxWidth = 900;
    int width = 0; // > 0: a fixed width
    int margin = 20;
    int top = 20;
    QColor fill = Qt::white;
    qreal radius = 16;
    bool shadow = false;
};

class ModalPanel : public QDialog
{
    Q_OBJECT
public:
    ModalPanel(const ModalPanelLook &look, QWidget *page);
    QVBoxLayout *body() const { return m_body; }
    // Places the panel again (after its content changed height).
    void place();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ModalPanelLook m_look;
    QVBoxLayout *m_body;
};

} // namespace Kit
