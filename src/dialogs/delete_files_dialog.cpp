#include "delete_files_dialog.h"

#include "age_filter_box.h"
#include "dialog_fields.h"
#include "name_list_editor.h"
#include "qt_text.h"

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
    m_includes = new NameListEditor(context, resourceText(catalogue, 3401,
                                                          "Einschlie\xDF"
                                                          "en|200"));
    m_includes->setRows(settings.includes);
    m_excludes = new NameListEditor(context, resourceText(catalogue, 3402,
                                                          "Ausschlie\xDF"
                                                          "en|200"));
    m_excludes->setRows(settings.excludes);

    auto* patterns = new QHBoxLayout;
    patterns->addWidget(m_includes);
    patterns->addWidget(m_excludes);
    auto* options = new QHBoxLayout;
    options->addWidget(createOptions(settings));
    m_age = new AgeFilterBox(context, settings.age);
    options->addWidget(m_age);
    body()->addWidget(m_folders, 2);
    body()->addLayout(patterns, 1);
    body()->addLayout(options);
}

QWidget* DeleteFilesDialog::createOptions(const DeleteFilesSettings& settings) {
    const Catalogue& catalogue = context().catalogue;
    auto* group = new QGroupBox(resourceText(catalogue, 21026, "Optionen"));
    auto* layout = new QVBoxLayout(group);
    const auto add = [&](int id, std::string_view fallback, bool checked) {
        auto* box = new QCheckBox(resourceText(catalogue, id, fallback));
        box->setChecked(checked);
        layout->addWidget(box);
        return box;
    };
    m_subDirs = add(21014, "Unterverzeichnisse einbeziehen", settings.subDirs);
    m_deleteEmptyDirs = add(21016, "Aufgef\xFChrte Verzeichnisse l\xF6schen, wenn sie leer sind",
                            settings.deleteEmptyDirs);
    m_deleteEmptySubDirs =
        add(21017, "Leere Unterverzeichnisse l\xF6schen", settings.deleteEmptySubDirs);
    layout->addStretch();
    return group;
}

void DeleteFilesDialog::apply() {
    DeleteFilesSettings settings = m_action.settings();
    settings.folders = m_folders->rows(kMaxListText);
    settings.includes = m_includes->rows(kMaxListText);
    settings.excludes = m_excludes->rows(kMaxListText);
    settings.subDirs = m_subDirs->isChecked();
    settings.deleteEmptyDirs = m_deleteEmptyDirs->isChecked();
    settings.deleteEmptySubDirs = m_deleteEmptySubDirs->isChecked();
    settings.age = m_age->value(settings.age);
    m_action.setSettings(std::move(settings));
}

bool openDeleteFilesDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<DeleteFilesDialog, ACTION_DELETE_FILES>(parent, object, context);
}

} // namespace ravelin
