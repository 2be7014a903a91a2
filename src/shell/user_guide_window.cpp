/*
 * Shows the HTML user guide in its own top-level window, in a text browser with back, forward and
 * contents buttons on a tool bar. GuideBrowser swaps in sharper pictures on high-density screens.
 * The window title follows the document shown, and retranslate names the buttons in the current
 * language.
 */
#include "shell/user_guide_window.h"

#include "widgets/shell_environment.h"
#include "widgets/shell_strings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace ravelin {

using namespace shellstring;

QVariant GuideBrowser::loadResource(int type, const QUrl& name) {
    // Above a pixel ratio of 1.5, a picture a/b.png is taken from a/2x/b.png when that file loads.
    // It is marked as ratio 2 so it draws at the original logical size. Otherwise, and for any
    // source that is not a local file, the normal loading applies.
    if (type == QTextDocument::ImageResource && devicePixelRatioF() > 1.5) {
        const QUrl resolved = source().resolved(name);
        if (resolved.isLocalFile()) {
            const QFileInfo picture(resolved.toLocalFile());
            QImage sharp(picture.dir().filePath(QStringLiteral("2x/") + picture.fileName()));
            if (!sharp.isNull()) {
                sharp.setDevicePixelRatio(2.0);
                return sharp;
            }
        }
    }
    return QTextBrowser::loadResource(type, name);
}

UserGuideWindow::UserGuideWindow(ShellEnvironment& env, const std::filesystem::path& guide,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), m_env(env) {
    m_browser = new GuideBrowser(this);
    m_browser->setOpenExternalLinks(true);

    auto* tools = new QToolBar(this);
    m_back = tools->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QString(), m_browser,
                              &QTextBrowser::backward);
    m_back->setShortcut(QKeySequence::Back);
    m_forward = tools->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QString(),
                                 m_browser, &QTextBrowser::forward);
    m_forward->setShortcut(QKeySequence::Forward);
    m_home = tools->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QString(), m_browser,
                              &QTextBrowser::home);
    // Disabled at first; the browser's availability signals switch them on as the history builds
    // up.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(m_browser->documentTitle()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_browser);
    // Runs after the actions exist, since it sets their texts.
    retranslate();

    m_browser->setSource(QUrl::fromLocalFile(QString::fromStdString(guide.string())));
    // Wide enough for the guide's pictures, as far as the screen allows.
    const QSize wanted(100 * fontMetrics().averageCharWidth(), 40 * fontMetrics().height());
    // Example: an average character width of 7 pixels and a line height of 16 pixels ask for 700
    // by 640. Each side is then cut to at most 90% of the screen's available area.
    resize(wanted.boundedTo(screen()->availableGeometry().size() * 0.9));
}

void UserGuideWindow::retranslate() {
    m_back->setText(m_env.text(kGuideBack, "Zur\xfc"
                                           "ck"));
    m_forward->setText(m_env.text(kGuideForward, "Vor"));
    m_home->setText(m_env.text(kGuideContents, "Inhalt"));
}

} // namespace ravelin
