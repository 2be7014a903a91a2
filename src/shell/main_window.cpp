/*
 * Builds the frame: a multi-document area holding administration windows, menus and a tool bar
 * built from command ids, and a two-field status bar; menu titles and entries get their texts in
 * retranslate from the environment's current language. Administrations are opened from a path, the
 * recent list, a file chooser or the installed demo, and each becomes a sub-window wired for
 * title, status and run requests. A run request creates a separate ExecuteWindow owned by the
 * frame; while the active administration has a run open, child-handled commands and all tool-bar
 * buttons are disabled, and the run window's destruction re-enables them. Window size and
 * maximized states are restored at construction and stored on close, once every administration has
 * agreed to close.
 */
#include "shell/main_window.h"

#include "admin/admin_window.h"
#include "admin/model/folder_places.h"
#include "core/language_choice.h"
#include "dialogs/gui_kinds.h"
#include "editor/job_editor.h"
#include "objects/kind_registry.h"
#include "platform/cp1252.h"
#include "shell/about_dialog.h"
#include "shell/execute_window.h"
#include "shell/settings_dialog.h"
#include "shell/user_guide.h"
#include "shell/user_guide_window.h"
#include "uibars/command_bar.h"
#include "uibars/status_fields.h"
#include "widgets/file_chooser.h"
#include "widgets/icons.h"
#include "widgets/qt_text.h"
#include "widgets/shell_environment.h"
#include "widgets/shell_strings.h"
#include "widgets/window_title.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace ravelin {

using namespace shellstring;

namespace {

// The tool bar's buttons in their fixed order: run, save, zoom in, zoom out, then one button
// per object kind this program can create that adds such an object to the open job (the Objects
// menu lists the others greyed).
std::vector<int> toolButtons() {
    // The bar identifies buttons by int, so each command id is converted here and converted back
    // in the providers.
    const auto button = [](CommandId id) { return static_cast<int>(id); };
    std::vector<int> buttons = {button(CommandId::Run),         button(CommandId::Save),
                                uibars::CommandBar::kSeparator, button(CommandId::ZoomIn),
                                button(CommandId::ZoomOut),     uibars::CommandBar::kSeparator};
    // Only kinds the standard kind table can create get a button; the order follows
    // standardGuiKinds.
    for (const GuiKindInfo& gui : standardGuiKinds()) {
        if (canCreate(standardKinds(), gui.kind)) {
            buttons.push_back(button(gui.addCommand));
        }
    }
    return buttons;
}

// The picture of a tool-bar button: the frame command's, or the kind's of an add command.
QIcon buttonPicture(CommandId id) {
    // Frame commands are looked up first; any other id is taken as an add-object command and gets
    // its kind's picture, or a null icon when neither matches.
    for (const FrameCommand& row : MainWindow::commands()) {
        if (row.id == id) {
            return icons::picture(row.picture);
        }
    }
    const GuiKindInfo* gui = findGuiKindByCommand(id);
    return gui == nullptr ? QIcon() : icons::picture(gui->picture);
}

// Code 0 means no language has been chosen yet and counts as German; any other code is returned as
// it is.
int languageOrGerman(int code) {
    return code == 0 ? kLanguageGerman : code;
}

// A first start knows no size yet: two thirds of the screen, and at least 1024 x 700 where the
// screen has room for that, so that the tree and a job are both in view.
QSize firstStartSize(const QSize& screen) {
    // For example a 1920 x 1080 screen gives 1280 x 720; a 1280 x 600 screen gives 853 x 400,
    // raised to 1024 x 700 and then cut to 1024 x 600.
    return (screen * 2 / 3).expandedTo(QSize(1024, 700)).boundedTo(screen);
}

// The language chooser: the list of languages and OK, Cancel. The index of the chosen caption,
// or nullopt when the user cancelled.
std::optional<int> askLanguage(QWidget* parent, const QString& title, const QStringList& captions,
                               int current) {
    // The dialog lives on the stack and owns the combo box through its layout, so the index is
    // read after exec while the box still exists.
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    fitWindowTitle(dialog);
    auto* languages = new QComboBox;
    languages->addItems(captions);
    languages->setCurrentIndex(current);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(languages);
    layout->addWidget(buttons);
    // Cancel, or closing the dialog, counts as not accepted.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return languages->currentIndex();
}

} // namespace

// Menus and bars come before retranslate, which walks m_menus, m_actions and m_tools; the stored
// geometry is applied last.
MainWindow::MainWindow(ShellEnvironment& env) : m_env(env) {
    setObjectName(QStringLiteral("RAVELIN_MAIN"));
    m_mdi = new QMdiArea;
    setCentralWidget(m_mdi);
    createMenus();
    createBars();
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::childActivated);
    retranslate();
    applyWindowSettings();
}

MainWindow::~MainWindow() {
    // Open runs end first: their ends reach back to the administrations and to this frame.
    qDeleteAll(findChildren<ExecuteWindow*>(Qt::FindDirectChildrenOnly));
    // Children closing while the frame is taken apart must not reach its half-destroyed parts.
    disconnect(m_mdi, nullptr, this, nullptr);
    for (QMdiSubWindow* child : m_mdi->subWindowList()) {
        disconnect(child, nullptr, this, nullptr);
        disconnect(child->widget(), nullptr, this, nullptr);
    }
}

void MainWindow::createMenus() {
    using enum CommandId;
    // Menus start without titles and are recorded with their string id, so retranslate can name
    // them and rename them on a language switch.
    QMenu* file = menuBar()->addMenu(QString());
    m_menus.emplace_back(file, kMenuFile);
    for (const CommandId id : {New, Open, Save, SaveAs}) {
        addCommand(file, id);
    }
    // The recent submenu is rebuilt from the settings each time it is about to open.
    m_recent = file->addMenu(QString());
    m_menus.emplace_back(m_recent, kMenuRecent);
    connect(m_recent, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    file->addSeparator();
    addCommand(file, Exit);

    QMenu* admin = menuBar()->addMenu(QString());
    m_menus.emplace_back(admin, kMenuAdmin);
    for (const CommandId id : {Run, Refresh, Level}) {
        addCommand(admin, id);
    }
    createEditorMenus();

    QMenu* windows = menuBar()->addMenu(QString());
    m_menus.emplace_back(windows, kMenuWindow);
    for (const CommandId id :
         {Cascade, SideBySide, ArrangeIcons, OneBelowOther, TileEvenly, CloseAll}) {
        addCommand(windows, id);
    }
    // Below the commands, the open windows; the active one is checked.
    QAction* listStart = windows->addSeparator();
    // On each opening, every entry after the separator is removed and deleted later, then one
    // checkable entry per sub-window is added. The sub-window is the connection's context, so an
    // entry does nothing once its window is gone.
    connect(windows, &QMenu::aboutToShow, this, [this, windows, listStart] {
        const QList<QAction*> entries = windows->actions();
        for (qsizetype i = entries.indexOf(listStart) + 1; i < entries.size(); ++i) {
            windows->removeAction(entries[i]);
            entries[i]->deleteLater();
        }
        for (QMdiSubWindow* child : m_mdi->subWindowList()) {
            QAction* entry = windows->addAction(child->windowTitle());
            entry->setCheckable(true);
            entry->setChecked(child == m_mdi->activeSubWindow());
            connect(entry, &QAction::triggered, child,
                    [this, child] { m_mdi->setActiveSubWindow(child); });
        }
    });
    QMenu* options = menuBar()->addMenu(QString());
    m_menus.emplace_back(options, kMenuOptions);
    addCommand(options, Language);
    addCommand(options, Settings);
    QMenu* help = menuBar()->addMenu(QString());
    m_menus.emplace_back(help, kMenuHelp);
    addCommand(help, Help);
    addCommand(help, About);
}

void MainWindow::createBars() {
    // Tips and icons come from providers called with the int id, so a language switch needs only
    // refreshTips.
    m_tools = new uibars::CommandBar(QString(), this);
    m_tools->setCommands(toolButtons());
    // The bar hands back the numbers it was given.
    m_tools->setTipProvider(
        [this](int id) { return m_env.text(tipString(static_cast<CommandId>(id))); });
    m_tools->setIconProvider([](int id) { return buttonPicture(static_cast<CommandId>(id)); });
    connect(m_tools, &uibars::CommandBar::commandTriggered, this,
            [this](int id) { command(static_cast<CommandId>(id)); });
    addToolBar(m_tools);
    m_status = new uibars::StatusFields(this);
    // The two status fields take their layouts from resource strings, each with a built-in
    // default.
    m_status->addField(m_env.text(kStatusLayout1, "500,0,0,0,100,0"));
    m_status->addField(m_env.text(kStatusLayout2, "501,0,0,0,100,0"));
    setStatusBar(m_status);
}

void MainWindow::retranslate() {
    setWindowTitle(toQString(m_env.branding().windowTitle));
    for (const auto& [menu, id] : m_menus) {
        menu->setTitle(m_env.text(id));
    }
    for (const auto& [action, id] : m_actions) {
        action->setText(m_env.text(menuEntryString(id)));
        action->setStatusTip(m_env.text(tipString(id)));
    }
    m_tools->refreshTips();
    // The user guide exists only after it was first opened.
    if (m_guide != nullptr) {
        m_guide->retranslate();
    }
    for (QMdiSubWindow* child : m_mdi->subWindowList()) {
        if (auto* admin = qobject_cast<AdminWindow*>(child->widget())) {
            admin->retranslate();
        }
    }
}

AdminWindow* MainWindow::activeAdministration() const {
    QMdiSubWindow* window = m_mdi->activeSubWindow();
    // When no sub-window is active, the last in subWindowList's order is taken; a sub-window
    // holding something other than an administration gives null.
    if (window == nullptr && !m_mdi->subWindowList().isEmpty()) {
        window = m_mdi->subWindowList().constLast();
    }
    return window == nullptr ? nullptr : qobject_cast<AdminWindow*>(window->widget());
}

AdminWindow* MainWindow::addChild(AdminWindow* admin) {
    QMdiSubWindow* window = m_mdi->addSubWindow(admin);
    // Closing the sub-window frees it together with its administration.
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(admin, &AdminWindow::pathChanged, window, &QWidget::setWindowTitle);
    connect(admin, &AdminWindow::runRequested, this,
            [this, admin](const std::filesystem::path& job) { runJob(admin, job); });
    // Status text from a child that is not current is dropped; childActivated asks the new current
    // child for its text again.
    connect(admin, &AdminWindow::statusText, this, [this, window](int field, const QString& text) {
        if (m_mdi->currentSubWindow() == window) {
            m_status->setFieldText(field, text);
        }
    });
    // Only the current child speaks for all: activating another child restores the one left.
    connect(window, &QMdiSubWindow::windowStateChanged, this,
            [this, window](Qt::WindowStates, Qt::WindowStates now) {
                // Minimizing does not change the shared flag, so restoring the children keeps the
                // state they had.
                if (m_mdi->currentSubWindow() == window && !(now & Qt::WindowMinimized)) {
                    m_childrenMaximized = (now & Qt::WindowMaximized) != 0;
                }
            });
    // Until it is saved under a path, the window is named as its tree's root.
    window->setWindowTitle(toQString(admin->model().rootCaption()));
    // A new child opens maximized when the current children are; otherwise it is grown to at least
    // two thirds of the viewport, e.g. a 400 x 300 hint in a 1200 x 900 viewport becomes 800 x
    // 600.
    if (m_childrenMaximized) {
        window->showMaximized();
    } else {
        // Its own size hint is a small one; after the children were arranged it would be
        // unusable.
        const QSize area = m_mdi->viewport()->size();
        window->resize(std::max(window->width(), area.width() * 2 / 3),
                       std::max(window->height(), area.height() * 2 / 3));
        window->show();
    }
    return admin;
}

void MainWindow::runJob(AdminWindow* admin, const std::filesystem::path& job) {
    // One run at a time per administration; a second request while one is open is ignored.
    if (admin->runOpen()) {
        return;
    }
    // A window of its own that stays above the frame, its owner.
    auto* run = new ExecuteWindow(m_env, job, this);
    admin->runStarted();
    // The administration is the context, so nothing is called when it was destroyed before the run
    // window.
    connect(run, &QObject::destroyed, admin, [this, admin] {
        admin->runEnded();
        updateRunCommands();
    });
    updateRunCommands();
    run->show();
}

bool MainWindow::activeRunOpen() const {
    const AdminWindow* admin = activeAdministration();
    return admin != nullptr && admin->runOpen();
}

void MainWindow::updateRunCommands() {
    const bool enabled = !activeRunOpen();
    // Frame commands with a null handler, and ids not in the table (the add-object commands),
    // follow the run state; those with a frame handler stay enabled.
    const auto handledByChild = [](CommandId id) {
        for (const FrameCommand& row : commands()) {
            if (row.id == id) {
                return row.handler == nullptr;
            }
        }
        return true; // an add-object command
    };
    for (const auto& [action, id] : m_actions) {
        if (handledByChild(id)) {
            action->setEnabled(enabled);
        }
    }
    // Every tool-bar button follows the run state, whatever its handler.
    for (const int id : m_tools->commands()) {
        m_tools->commandAction(id)->setEnabled(enabled);
    }
}

void MainWindow::childActivated(QMdiSubWindow* window) {
    updateRunCommands();
    // The fields are cleared first so the previous child's texts do not remain; the new
    // administration then fills them.
    m_status->clearFields();
    if (auto* admin = window == nullptr ? nullptr : qobject_cast<AdminWindow*>(window->widget())) {
        admin->refreshStatus();
    }
}

AdminWindow* MainWindow::newAdministration() {
    return addChild(new AdminWindow(m_env));
}

AdminWindow* MainWindow::openAdministration(const std::filesystem::path& path) {
    // Owned by the unique_ptr until the load succeeds, so a failed load deletes the window and
    // leaves nothing in the area or the recent list.
    auto admin = std::make_unique<AdminWindow>(m_env);
    if (!admin->loadFile(path)) {
        return nullptr;
    }
    m_env.settings().pushRecent(cp1252FromPath(path));
    AdminWindow* shown = addChild(admin.release());
    // addChild titled the sub-window with the root caption; a loaded administration is titled with
    // its full path instead.
    shown->parentWidget()->setWindowTitle(QString::fromStdString(path.string()));
    return shown;
}

void MainWindow::openLastAdministration() {
    const std::vector<std::string> recent = m_env.settings().recentList();
    // The front of the recent list is opened.
    if (!recent.empty()) {
        openRecent(recent.front());
    }
}

AdminWindow* MainWindow::openRecent(const std::string& entry) {
    const std::filesystem::path path = pathFromCp1252(entry);
    AdminWindow* admin = openAdministration(path);
    std::error_code error;
    // A file that is gone would fail on every start; one that exists but does not load stays,
    // so that it can be repaired and opened again.
    if (admin == nullptr && !std::filesystem::exists(path, error) && !error) {
        m_env.settings().removeRecent(entry);
    }
    return admin;
}

void MainWindow::chooseAdministration() {
    SettingsStore& settings = m_env.settings();
    const QString chosen =
        filechooser::openFile(this, m_env.text(kOpenAdminTitle),
                              toQString(settings.readString("LastUsed", "Administration", "")),
                              dialogFilter(m_env.text(kOpenAdminFilter, "(*.eax)|*.eax|")));
    // An empty result means the chooser was cancelled.
    if (chosen.isEmpty()) {
        return;
    }
    const std::filesystem::path path = chosen.toStdString();
    // Remembers the chosen file's folder, which is where the chooser starts next time.
    settings.writeString("LastUsed", "Administration", cp1252FromPath(path.parent_path()));
    openAdministration(path);
}

void MainWindow::fillRecentMenu() {
    m_recent->clear();
    for (const std::string& entry : m_env.settings().recentList()) {
        QAction* action = m_recent->addAction(toQString(entry));
        // The entry is captured by value, so the action keeps its path after the list it came from
        // is gone.
        connect(action, &QAction::triggered, this, [this, entry] { openRecent(entry); });
    }
}

bool MainWindow::switchLanguage(int code) {
    // Choosing the current language succeeds without doing anything.
    if (code == m_env.languageCode()) {
        return true;
    }
    // Refused while any run window is open, because loading a language changes the catalogue a run
    // reads; the caller gets false.
    if (ExecuteWindow::openCount() > 0) {
        return false;
    }
    // The choice is stored before loading, then every visible text is renamed.
    storeLanguageChoice(m_env.settings(), code);
    m_env.loadLanguage(code);
    retranslate();
    return true;
}

void MainWindow::chooseLanguage() {
    // "Deutsch\t49\tEnglisch\t44": caption and code in turn.
    const QStringList parts = m_env.text(kLanguageChoices, "Deutsch\t49\tEnglisch\t44")
                                  .split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    QStringList captions;
    std::vector<int> codes;
    int current = 0;
    // Parts are read as caption and code pairs; a trailing caption without a code is dropped. The
    // preselected entry is the one whose code matches the current language, with 0 read as German,
    // or the first when none matches.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        captions << parts[i];
        codes.push_back(parts[i + 1].toInt());
        if (codes.back() == languageOrGerman(m_env.languageCode())) {
            current = static_cast<int>(codes.size()) - 1;
        }
    }
    const std::optional<int> index =
        askLanguage(this, m_env.text(kLanguageCaption, "Sprache"), captions, current);
    // Only a changed choice is applied.
    if (index && *index >= 0 &&
        codes[static_cast<std::size_t>(*index)] != languageOrGerman(m_env.languageCode())) {
        switchLanguage(codes[static_cast<std::size_t>(*index)]);
    }
}

void MainWindow::showSettings() {
    SettingsDialog dialog(m_env, this);
    dialog.exec();
}

void MainWindow::showHelp() {
    // The guide window is created once and reused; when no guide is found, the error names the
    // program's doc folder and nothing opens.
    if (m_guide == nullptr) {
        const auto guide = findUserGuide(m_env.programDir());
        if (!guide) {
            m_env.ui().errorBox(BoxKind::Error, "UserGuideMissing",
                                {cp1252FromPath(m_env.programDir() / "doc")});
            return;
        }
        m_guide = new UserGuideWindow(m_env, *guide, this);
    }
    m_guide->show();
    m_guide->raise();
    m_guide->activateWindow();
}

void MainWindow::showAbout() {
    AboutDialog about(
        m_env, [this] { showHelp(); }, this);
    about.exec();
}

bool MainWindow::closeAllChildren() {
    // Every administration answers first; a Cancel keeps them all open, also those that had
    // answered already.
    const QList<QMdiSubWindow*> children = m_mdi->subWindowList();
    for (qsizetype i = 0; i < children.size(); ++i) {
        auto* admin = qobject_cast<AdminWindow*>(children[i]->widget());
        if (admin != nullptr && !admin->mayClose()) {
            for (qsizetype j = 0; j < i; ++j) {
                if (auto* asked = qobject_cast<AdminWindow*>(children[j]->widget())) {
                    asked->forgetCloseAnswer();
                }
            }
            return false;
        }
    }
    m_mdi->closeAllSubWindows();
    // True only when every sub-window has actually closed.
    return m_mdi->subWindowList().isEmpty();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!closeAllChildren()) {
        event->ignore();
        return;
    }
    // Settings are written only once every child has closed, and a refused close writes nothing.
    storeWindowSettings();
    event->accept();
}

void MainWindow::applyWindowSettings() {
    const SettingsStore& settings = m_env.settings();
    // With nothing stored, children open maximized, and the frame below is maximized too.
    m_childrenMaximized = settings.readLong("Settings", "MdiWindMax", 1) != 0;
    const QSize stored(static_cast<int>(settings.readLong("Settings", "MainWindWidth", -1)),
                       static_cast<int>(settings.readLong("Settings", "MainWindHeight", -1)));
    const QRect screen = this->screen()->availableGeometry();
    // A missing size reads as -1, which is not valid, so a first start gets the screen-derived
    // size centred on the screen.
    if (stored.isValid()) {
        resize(stored);
    } else {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                        firstStartSize(screen.size()), screen));
    }
    if (settings.readLong("Settings", "MainWindMax", 1) != 0) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void MainWindow::storeWindowSettings() {
    SettingsStore& settings = m_env.settings();
    const bool maximized = isMaximized();
    settings.writeLong("Settings", "MainWindMax", maximized ? 1 : 0);
    settings.writeLong("Settings", "MdiWindMax", m_childrenMaximized ? 1 : 0);
    // While maximized, the normal geometry's size is the one to restore to, so it is stored
    // instead of the screen-filling size.
    const QSize size = maximized ? normalGeometry().size() : this->size();
    settings.writeLong("Settings", "MainWindWidth", size.width());
    settings.writeLong("Settings", "MainWindHeight", size.height());
}

void MainWindow::openStartAdministration() {
    // With no recent entry the demo is opened, otherwise the most recent administration.
    if (m_env.settings().recentList().empty()) {
        openDemoAdministration();
    } else {
        openLastAdministration();
    }
}

AdminWindow* MainWindow::openDemoAdministration() {
    const std::filesystem::path source = m_env.programDir() / "demo";
    const std::filesystem::path administration = source / "demo.eax";
    std::error_code error;
    // Without a demo administration next to the program, nothing is installed or opened.
    if (!std::filesystem::exists(administration, error)) {
        return nullptr;
    }
    const std::filesystem::path dataPath = m_env.adminServices().dataDirectory;
    // Every language gets its samples, so that switching the language later finds them too;
    // code 0 is a fresh installation, which speaks German.
    for (const int code : {0, kLanguageGerman, kLanguageEnglish}) {
        // For example code 0 gives folder "Language-000", filled from the German source folder.
        char folder[32];
        std::snprintf(folder, sizeof folder, "Language-%03d", code);
        char from[32];
        std::snprintf(from, sizeof from, "Language-%03d", languageOrGerman(code));
        installDemoJobs(source / from, dataPath / "Demo" / folder);
    }
    std::filesystem::create_directories(dataPath / "My Jobs", error);
    const std::filesystem::path target = dataPath / "demo.eax";
    // A copy already in the data folder is kept, and it is this copy, not the one next to the
    // program, that is opened.
    std::filesystem::copy_file(administration, target, std::filesystem::copy_options::skip_existing,
                               error);
    if (error) {
        return nullptr;
    }
    return openAdministration(target);
}

} // namespace ravelin
