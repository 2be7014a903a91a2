#pragma once

// The delete action's dialog: the folders and the inclusion and exclusion patterns (edited in
// place; folders also chosen by browsing), the options and the age filter.

#include "dialogs/file_set_panels.h"
#include "dialogs/object_dialog.h"
#include "objects/files/action_delete_files.h"

#include <optional>

class QCheckBox;

namespace ravelin {

class AgeFilterBox;
class NameListEditor;

class DeleteFilesDialog : public ObjectDialog {
    Q_OBJECT

public:
    DeleteFilesDialog(QWidget* parent, ACTION_DELETE_FILES& action, const DialogContext& context);

    NameListEditor* folderList() const { return m_folders; }
    NameListEditor* includeList() const { return m_fileSet->includes(); }
    NameListEditor* excludeList() const { return m_fileSet->excludes(); }
    QCheckBox* subDirsBox() const { return m_subDirs; }
    QCheckBox* deleteEmptyDirsBox() const { return m_deleteEmptyDirs; }
    QCheckBox* deleteEmptySubDirsBox() const { return m_deleteEmptySubDirs; }
    AgeFilterBox* ageFilter() const { return m_fileSet->age(); }

protected:
    void apply() override;

private:
    ACTION_DELETE_FILES& m_action;
    NameListEditor* m_folders = nullptr;
    QCheckBox* m_subDirs = nullptr;
    QCheckBox* m_deleteEmptyDirs = nullptr;
    QCheckBox* m_deleteEmptySubDirs = nullptr;
    std::optional<FileSetPanels> m_fileSet;
};

// Opener for the registry: false when object is no delete action or the dialog was cancelled.
bool openDeleteFilesDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
