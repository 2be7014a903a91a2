#pragma once

// The delete action's dialog: the folders and the inclusion and exclusion patterns (edited in
// place; folders also chosen by browsing), the options and the age filter.

#include "files/action_delete_files.h"
#include "object_dialog.h"

class QCheckBox;

namespace ravelin {

class AgeFilterBox;
class NameListEditor;

class DeleteFilesDialog : public ObjectDialog {
    Q_OBJECT

public:
    DeleteFilesDialog(QWidget* parent, ACTION_DELETE_FILES& action, const DialogContext& context);

    NameListEditor* folderList() const { return m_folders; }
    NameListEditor* includeList() const { return m_includes; }
    NameListEditor* excludeList() const { return m_excludes; }
    QCheckBox* subDirsBox() const { return m_subDirs; }
    QCheckBox* deleteEmptyDirsBox() const { return m_deleteEmptyDirs; }
    QCheckBox* deleteEmptySubDirsBox() const { return m_deleteEmptySubDirs; }
    AgeFilterBox* ageFilter() const { return m_age; }

protected:
    void apply() override;

private:
    QWidget* createOptions(const DeleteFilesSettings& settings);

    ACTION_DELETE_FILES& m_action;
    NameListEditor* m_folders = nullptr;
    NameListEditor* m_includes = nullptr;
    NameListEditor* m_excludes = nullptr;
    QCheckBox* m_subDirs = nullptr;
    QCheckBox* m_deleteEmptyDirs = nullptr;
    QCheckBox* m_deleteEmptySubDirs = nullptr;
    AgeFilterBox* m_age = nullptr;
};

// Opener for the registry: false when object is no delete action or the dialog was cancelled.
bool openDeleteFilesDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
