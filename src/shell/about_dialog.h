#pragma once

// The about box: the product's icon, name and version, what it does, its licence and a link to
// the user guide.

#include <QDialog>
#include <functional>

namespace ravelin {

class ShellEnvironment;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // openGuide runs when the user follows the link to the guide, after the box has closed.
    AboutDialog(ShellEnvironment& env, std::function<void()> openGuide, QWidget* parent = nullptr);

    // The licence the program is distributed under, as the box names it.
    static constexpr const char* kLicence = "MIT";
};

} // namespace ravelin
