#include "widgets/window_title.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace ravelin {

void fitWindowTitle(QWidget& window) {
    const QFontMetrics metrics(window.font());
    // The window manager draws the bar; room for its icon and three buttons, a line high each,
    // and a little margin is what the common ones take.
    const int bar = metrics.height() * 7;
    window.setMinimumWidth(
        std::max(window.minimumWidth(), metrics.horizontalAdvance(window.windowTitle()) + bar));
}

} // namespace ravelin
