#pragma once

#include <QColor>
#include <QDialog>

class QKeyEvent;
class QVBoxLayout;
class QWidget;

namespace Kit {

// Enter in a dialog presses the focused button (when `allowed`) and nothing else: it never
// reaches a default button, so it never cancels or closes what was typed. True when the
// event was Enter, now accepted.
bool enterPressesFocusedButton(QWidget *dialog, QKeyEvent *event, bool allowed = true);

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
    // While a write of the panel runs it stays open: Esc, "Annuler" and the
    // close button do nothing until its outcome is shown.
    void setWriteRunning(bool running) { m_writeRunning = running; }
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Enter presses the focused button and nothing else: it never reaches a
    // default button, so it never closes what was typed.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ModalPanelLook m_look;
    QVBoxLayout *m_body;
    bool m_writeRunning = false;
};

} // namespace Kit
