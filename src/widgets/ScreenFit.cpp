#include "widgets/ScreenFit.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

void fitIntoScreen(QWidget* window) {
    const QRect area = window->screen()->availableGeometry();
    const QMargins frame =
        window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize size = window->size().boundedTo(area.size() - frameSize);
    if (size != window->size()) window->resize(size);
    // pos() and move() place the frame's top left corner (x() and y() may not yet do so).
    const QPoint at = window->pos();
    const QSize outer = window->size() + frameSize;
    const QPoint inside(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())),
                        std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    if (inside != at) window->move(inside);
}
