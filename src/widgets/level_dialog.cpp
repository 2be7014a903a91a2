/*
 * Builds the level dialog around a combo box filled by fillLevelBox. It reads the last used level
 * from the settings when it is built and writes the new level on every change of selection. Close
 * only rejects, because the value is already stored.
 */
#include "widgets/level_dialog.h"

#include "widgets/shell_environment.h"
#include "widgets/shell_strings.h"
#include "widgets/window_title.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>
#include <algorithm>

namespace ravelin {

namespace {
constexpr int kLevels = 4;
}

void fillLevelBox(QComboBox& box, const ShellEnvironment& env, long level) {
    for (int i = 0; i < kLevels; ++i) {
        // The texts use consecutive resource ids from kFirstLevel, and entry i carries level i +
        // 1, so the third entry carries 3.
        box.addItem(env.text(shellstring::kFirstLevel + i), i + 1);
    }
    // findData gives -1 for a level outside 1 to 4, such as 0 or 7, and max turns that into the
    // first entry.
    box.setCurrentIndex(std::max(0, box.findData(static_cast<int>(level))));
}

LevelDialog::LevelDialog(ShellEnvironment& env, QWidget* parent) : QDialog(parent) {
    setWindowTitle(env.text(shellstring::kLevelCaption));
    fitWindowTitle(*this);
    m_level = new QComboBox;
    // When nothing is stored yet, level 1 is selected.
    fillLevelBox(*m_level, env, env.settings().readLong("LastUsed", "ExecuteInfoLevel", 1));
    // Connected only after filling, so the initial selection is not written back; env must outlive
    // the dialog, because the lambda holds it by reference.
    connect(m_level, &QComboBox::currentIndexChanged, this, [this, &env](int index) {
        env.settings().writeLong("LastUsed", "ExecuteInfoLevel", m_level->itemData(index).toInt());
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_level);
    layout->addWidget(buttons);
}

} // namespace ravelin
