#pragma once

// The rename action's dialog: the folders (edited in place or chosen by browsing), the pairs of
// old and new name pattern (edited through the pair dialog), the subfolder option and the age
// filter.

#include "dialogs/object_dialog.h"
#include "objects/files/action_rename_files.h"

class QCheckBox;
class QLineEdit;

namespace ravelin {

class AgeFilterBox;
class NameListEditor;
class PairListEditor;

// The old and the new name pattern, stored as typed: an empty old pattern matches no file.
class NamePairDialog : public QDialog {
    Q_OBJECT

public:
    NamePairDialog(QWidget* parent, const DialogContext& context, const QString& oldName,
                   const QString& newName);

    QLineEdit* oldNameField() const { return m_oldName; }
    QLineEdit* newNameField() const { return m_newName; }

private:
    QLineEdit* m_oldName = nullptr;
    QLineEdit* m_newName = nullptr;
};

class RenameFilesDialog : public ObjectDialog {
    Q_OBJECT

public:
    RenameFilesDialog(QWidget* parent, ACTION_RENAME_FILES& action, const DialogContext& context);

    NameListEditor* folderList() const { return m_folders; }
    PairListEditor* pairList() const { return m_pairs; }
    QCheckBox* subDirsBox() const { return m_subDirs; }
    AgeFilterBox* ageFilter() const { return m_age; }

protected:
    void apply() override;

private:
    ACTION_RENAME_FILES& m_action;
    NameListEditor* m_folders = nullptr;
    PairListEditor* m_pairs = nullptr;
    QCheckBox* m_subDirs = nullptr;
    AgeFilterBox* m_age = nullptr;
};

// Opener for the registry: false when object is no rename action or the dialog was cancelled.
bool openRenameFilesDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
