#pragma once

// A tool bar of command buttons. Each button stands for a command identifier: pressing it emits
// the identifier, and its tip text comes from the owner, which knows the current language.

#include <QIcon>
#include <QToolBar>
#include <functional>
#include <vector>

namespace ravelin::uibars {

class CommandBar : public QToolBar {
    Q_OBJECT
public:
    // Returns the text for a command, used as the button's caption and tip.
    using TipProvider = std::function<QString(int command)>;
    // Returns the picture of a command; a null icon leaves that button as text.
    using IconProvider = std::function<QIcon(int command)>;

    // Identifier that marks a separator in setCommands().
    static constexpr int kSeparator = 0;

    explicit CommandBar(const QString& title, QWidget* parent = nullptr);

    void setTipProvider(TipProvider provider);
    // Shows pictures instead of captions from now on; the captions stay as tips.
    void setIconProvider(IconProvider provider);
    // Replaces every button by one per identifier, in this order.
    void setCommands(const std::vector<int>& commands);
    // The identifiers of the buttons in order, separators left out.
    std::vector<int> commands() const;
    // The button of a command; null when there is none. Owned by the bar.
    QAction* commandAction(int command) const;
    // Asks the provider again for every button (after the language changed).
    void refreshTips();

signals:
    void commandTriggered(int command);

private:
    void applyIcons();

    TipProvider m_tips;
    IconProvider m_icons;
};

} // namespace ravelin::uibars
