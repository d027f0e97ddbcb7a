#pragma once

#include <QImage>
#include <QString>

class QWidget;

// A translucent window as an X11 desktop without a compositor shows it: every
// pixel its widgets leave unpainted is black.
namespace Backdrop {

// The window drawn onto black; its own background is drawn only when it is opaque.
QImage onBlack(QWidget *window);

// Where black shows inside the window's card (the box it paints opaque, its
// rounded corners left out; a shadow or a veil around it is no card): the widget
// found there, the size of the black area and its place; empty when every pixel
// there is painted.
QString blackArea(QWidget *window, int cornerRadius = 16);

} // namespace Backdrop
