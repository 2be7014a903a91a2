/*
 * Builds the delete action's dialog: a folder list with a browse button, the shared file-set
 * panels built around it, and three option boxes, all filled from the action's stored settings. OK
 * runs apply(), which writes back only what the dialog shows, on a copy of those settings.
 */
#include "dialogs/delete_files_dialog.h"

#include "dialogs/age_filter_box.h"
#include "dialogs/dialog_fields.h"
#include "dialogs/name_list_editor.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ravelin {

namespace {

// Whole rows up to what reading the job file gives back.
constexpr std::size_t kMaxListText = kMaxFileList - 1;

} // namespace

DeleteFilesDialog::DeleteFilesDialog(QWidget* parent, ACTION_DELETE_FILES& action,
                                     const DialogContext& context)
    : ObjectDialog(parent, action, context, kCommonAction & ~kCommonProtocolFile),
      m_action(action) {
    const DeleteFilesSettings& settings = action.settings();
    const Catalogue& catalogue = context.catalogue;
    m_folders = new NameListEditor(context, resourceText(catalogue, 3403, "Verzeichnisse|400"));
    m_folders->addBrowseButton();
    m_folders->setRows(settings.folders);
    // This call must come before the addOption calls, which go through m_fileSet.
    m_fileSet.emplace(*body(), m_folders, context, settings.includes, settings.excludes,
                      settings.age);
    m_subDirs = m_fileSet->addOption(21014, "Unterverzeichnisse einbeziehen", settings.subDirs);
    m_deleteEmptyDirs =
        m_fileSet->addOption(21016, "Aufgef\xFChrte Verzeichnisse l\xF6schen, wenn sie leer sind",
                             settings.deleteEmptyDirs);
    m_deleteEmptySubDirs = m_fileSet->addOption(21017, "Leere Unterverzeichnisse l\xF6schen",
                                                settings.deleteEmptySubDirs);
}

void DeleteFilesDialog::apply() {
    // Copying the stored settings keeps whatever the dialog does not edit; the folder, include and
    // exclude lists all use the same kMaxListText limit.
    DeleteFilesSettings settings = m_action.settings();
    settings.folders = m_folders->rows(kMaxListText);
    settings.includes = m_fileSet->includes()->rows(kMaxListText);
    settings.excludes = m_fileSet->excludes()->rows(kMaxListText);
    settings.subDirs = m_subDirs->isChecked();
    settings.deleteEmptyDirs = m_deleteEmptyDirs->isChecked();
    settings.deleteEmptySubDirs = m_deleteEmptySubDirs->isChecked();
    settings.age = m_fileSet->age()->value(settings.age);
    m_action.setSettings(std::move(settings));
}

bool openDeleteFilesDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<DeleteFilesDialog, ACTION_DELETE_FILES>(parent, object, context);
}

} // namespace ravelin
