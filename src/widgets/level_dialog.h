#pragma once

// The dialog that sets the information level the next run starts at. Every change of the
// selection is stored at once in "LastUsed"/"ExecuteInfoLevel".

#include <QDialog>

class QComboBox;

namespace ravelin {

class ShellEnvironment;

class LevelDialog : public QDialog {
    Q_OBJECT
public:
    explicit LevelDialog(ShellEnvironment& env, QWidget* parent = nullptr);

    QComboBox* levelBox() const { return m_level; }

private:
    QComboBox* m_level = nullptr;
};

// Fills box with the four information levels (item data 1 to 4) and selects level, or the first
// entry when level is none of them.
void fillLevelBox(QComboBox& box, const ShellEnvironment& env, long level);

} // namespace ravelin
