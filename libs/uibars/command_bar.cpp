/*
 * Builds a tool bar whose buttons each keep an integer command in a dynamic property, so that
 * triggering a button emits that integer and the tip and icon providers can be asked button by
 * button. setCommands rebuilds every button and then applies the providers again, so providers set
 * earlier reach the new buttons. Providers set later reach the existing buttons at once.
 * commands() and commandAction() read the property back and skip separators.
 */
#include "uibars/command_bar.h"

#include <QAction>

namespace ravelin::uibars {

namespace {
// The dynamic property under which each button's action keeps its command; every lookup below
// reads it back with toInt().
constexpr const char* kCommandProperty = "ravelinCommand";
}

CommandBar::CommandBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {
    setObjectName(QStringLiteral("ZO32BUTTONS"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void CommandBar::setTipProvider(TipProvider provider) {
    m_tips = std::move(provider);
    refreshTips();
}

void CommandBar::setIconProvider(IconProvider provider) {
    m_icons = std::move(provider);
    // A button whose icon is null still shows its text in this style.
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    applyIcons();
}

void CommandBar::applyIcons() {
    if (!m_icons) {
        return;
    }
    for (QAction* action : actions()) {
        if (!action->isSeparator()) {
            action->setIcon(m_icons(action->property(kCommandProperty).toInt()));
        }
    }
}

void CommandBar::setCommands(const std::vector<int>& commands) {
    clear();
    for (const int command : commands) {
        if (command == kSeparator) {
            addSeparator();
            continue;
        }
        // The caption is the number itself until a tip provider replaces it in refreshTips().
        QAction* action = addAction(QString::number(command));
        action->setProperty(kCommandProperty, command);
        connect(action, &QAction::triggered, this,
                [this, command] { emit commandTriggered(command); });
    }
    // Only now do the new actions exist, so the providers are applied after the loop and not
    // before it.
    applyIcons();
    refreshTips();
}

std::vector<int> CommandBar::commands() const {
    std::vector<int> ids;
    for (const QAction* action : actions()) {
        if (!action->isSeparator()) {
            ids.push_back(action->property(kCommandProperty).toInt());
        }
    }
    return ids;
}

QAction* CommandBar::commandAction(int command) const {
    for (QAction* action : actions()) {
        // The first matching button is returned; setCommands() does not keep one command from
        // being given twice.
        if (!action->isSeparator() && action->property(kCommandProperty).toInt() == command) {
            return action;
        }
    }
    return nullptr;
}

void CommandBar::refreshTips() {
    if (!m_tips) {
        return;
    }
    for (QAction* action : actions()) {
        if (action->isSeparator()) {
            continue;
        }
        const QString tip = m_tips(action->property(kCommandProperty).toInt());
        // The tip also replaces the numeric caption that setCommands() gave the button.
        action->setText(tip);
        action->setToolTip(tip);
        action->setStatusTip(tip);
    }
}

} // namespace ravelin::uibars
