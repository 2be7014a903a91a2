#pragma once

// The user guide shown inside the program, so that help works where no browser is set up: the
// guide's HTML with its pictures in a text browser, with back, forward and contents buttons.
// Links to other sites open in the desktop's browser where there is one.

#include <QTextBrowser>
#include <QWidget>
#include <filesystem>

namespace ravelin {

class ShellEnvironment;

// A text browser that shows a picture's double-size version (the same name in a "2x" folder
// beside it) on a screen that draws two pixels per point.
class GuideBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};

class UserGuideWindow : public QWidget {
    Q_OBJECT
public:
    // A window of its own (parent only keeps it alive) showing the guide file; its title is the
    // guide's title.
    UserGuideWindow(ShellEnvironment& env, const std::filesystem::path& guide,
                    QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }
    // The buttons' tips in the current language.
    void retranslate();

private:
    ShellEnvironment& m_env;
    GuideBrowser* m_browser = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
    QAction* m_home = nullptr;
};

} // namespace ravelin
