#pragma once

// Small dialogs are narrower than their titles: a title bar that also holds an icon and the
// window buttons would cut the title short.

class QWidget;

namespace ravelin {

// Makes window at least as wide as its title bar needs to show the current title whole, measured
// with the window's font at the current scale. Call after setting the title.
void fitWindowTitle(QWidget& window);

} // namespace ravelin
