/*
 * Implements a frameless modal dialog drawn as a rounded box. The constructor sets its attributes
 * and its body layout, with margins for the shadow when the look asks for one. showEvent calls
 * place, which sizes the dialog from the look, the host window and the content and moves it to the
 * top centre. While setWriteRunning(true) is in effect, reject and closeEvent refuse to close it.
 * keyPressEvent sends Enter to enterPressesFocusedButton before the dialog can use it.
 */
#include "core/widgets/kit/modal_panel.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Kit {

namespace {
// Room kept around the box for the painted shadow when the look enables one.
constexpr int kShadow = 12;
}

// Parented to the page's top-level window, so it stays modal over that window and is placed inside
// it.
ModalPanel::ModalPanel(const ModalPanelLook &look, QWidget *page)
    : QDialog(page ? page->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint)
    , m_look(look)
{
    // A translucent background lets the rounded corners and the shadow margin show what lies
    // behind the dialog.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    m_body = new QVBoxLayout(this);
    // Same margin on every side, so the body sits inside the box drawn by paintEvent.
    const int s = m_look.shadow ? kShadow : 0;
    m_body->setContentsMargins(s, s, s, s);
    m_body->setSpacing(0);
}

void ModalPanel::place()
{
    QWidget *host = parentWidget() ? parentWidget()->window() : nullptr;
    // The host window's rectangle in global coordinates; without a host, the screen's free area;
    // without a screen, a fixed rectangle.
    const QRect area = host ? QRect(host->mapToGlobal(QPoint(0, 0)), host->size())
                            : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800));
    const int s = m_look.shadow ? kShadow : 0;
    // Example: maxWidth 900 in a window 1000 wide with margin 20 gives min(900, 960) = 900; a
    // fixed width > 0 skips this.
    int w = m_look.width > 0 ? m_look.width : qMin(m_look.maxWidth, area.width() - 2 * m_look.margin);
    // At least 200 wide, then widened by the shadow on both sides.
    w = qMax(w, 200) + 2 * s;
    // Example: a window 700 high with top 20 and margin 20 allows 660, with 200 as the floor.
    const int maxH = qMax(200, area.height() - m_look.top - m_look.margin) + 2 * s;
    int h = sizeHint().height();
    // A scrolling body asks for its whole content, up to the window's height.
    if (auto *scroll = findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly); scroll && scroll->widget())
        h += scroll->widget()->sizeHint().height() - scroll->sizeHint().height() + 2;
    // Example: the body would like 900 but maxH is 660, so the dialog is 660 high and its scroll
    // area scrolls.
    setFixedSize(w, qMin(maxH, h));
    // Centred horizontally; the shadow margin is taken off so the visible box itself starts top
    // pixels below the window's top.
    move(area.left() + (area.width() - w) / 2, area.top() + m_look.top - s);
}

void ModalPanel::reject()
{
    // Esc and the cancel paths end in reject, so while a write runs they leave the dialog open.
    if (!m_writeRunning)
        QDialog::reject();
}

void ModalPanel::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open when the close button is used during a write.
    if (m_writeRunning) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool enterPressesFocusedButton(QWidget *dialog, QKeyEvent *event, bool allowed)
{
    // Any other key returns false, so the caller passes it on to its base class.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // The focused widget is clicked only if it is an enabled button and the caller allows it.
    if (auto *button = qobject_cast<QAbstractButton *>(dialog->focusWidget()); button && button->isEnabled() && allowed)
        button->click();
    // Accepted even when nothing was clicked, so Enter stops here and no default button acts on
    // it.
    event->accept();
    return true;
}

void ModalPanel::keyPressEvent(QKeyEvent *event)
{
    // Keys other than Enter go to QDialog, which keeps Esc calling reject.
    if (!enterPressesFocusedButton(this, event))
        QDialog::keyPressEvent(event);
}

void ModalPanel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Placed after the base show, when the content's size hints are known.
    place();
}

void ModalPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int s = m_look.shadow ? kShadow : 0;
    const QRectF box = QRectF(rect()).adjusted(s, s, -s, -s);
    if (s > 0) {
        // With the 12-pixel shadow this draws layers for i = 12, 10, 8, 6, 4 and 2, each faint
        // black, shifted 4 down and clipped to the widget, so that their overlap darkens towards
        // the box.
        for (int i = s; i > 0; i -= 2) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 4));
            p.drawRoundedRect(box.adjusted(-i, -i + 4, i, i + 4).intersected(QRectF(rect())), m_look.radius + i,
                              m_look.radius + i);
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(m_look.fill);
    // The box is drawn last, over the inner part of the shadow layers.
    p.drawRoundedRect(box, m_look.radius, m_look.radius);
}

} // namespace Kit
