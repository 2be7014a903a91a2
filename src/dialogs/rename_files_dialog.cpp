/*
 * Builds the rename action's dialog and the small dialog that edits one pair of names. The
 * constructor fills a folder list with a browse button, a pair list whose rows are edited through
 * NamePairDialog by way of editNamePair, the subfolder box and an age filter, all from the
 * action's settings. apply reads both lists back bounded by kMaxListText, together with the box
 * and the age filter, and stores them in one setSettings call.
 */
#include "dialogs/rename_files_dialog.h"

#include "dialogs/age_filter_box.h"
#include "dialogs/dialog_fields.h"
#include "dialogs/name_list_editor.h"
#include "dialogs/pair_list_editor.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ravelin {

namespace {

// Whole rows up to what reading the job file gives back.
constexpr std::size_t kMaxListText = kMaxFileList - 1;

// Called by the pair list for one row; value() yields an empty string for a missing entry, so a
// new pair opens with blank fields. Cancel returns false and leaves pair as it was; OK replaces it
// with exactly two texts, old name first.
bool editNamePair(QWidget* parent, const DialogContext& context, QStringList& pair) {
    NamePairDialog dialog(parent, context, pair.value(0), pair.value(1));
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    pair = QStringList{dialog.oldNameField()->text(), dialog.newNameField()->text()};
    return true;
}

} // namespace

// Nothing is checked on OK: both names are taken as typed, an empty one included.
NamePairDialog::NamePairDialog(QWidget* parent, const DialogContext& context,
                               const QString& oldName, const QString& newName)
    : QDialog(parent) {
    const Catalogue& catalogue = context.catalogue;
    setWindowTitle(resourceText(catalogue, 21023, "Alter und neuer Dateiname"));
    m_oldName = new QLineEdit(oldName);
    m_newName = new QLineEdit(newName);
    m_oldName->setMinimumWidth(280);
    auto* form = new QFormLayout;
    form->addRow(resourceText(catalogue, 21020, "Alter Dateiname:"), m_oldName);
    form->addRow(resourceText(catalogue, 21021, "Neuer Dateiname:"), m_newName);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &NamePairDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NamePairDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Shows the common action fields except the protocol file.
RenameFilesDialog::RenameFilesDialog(QWidget* parent, ACTION_RENAME_FILES& action,
                                     const DialogContext& context)
    : ObjectDialog(parent, action, context, kCommonAction & ~kCommonProtocolFile),
      m_action(action) {
    const RenameFilesSettings& settings = action.settings();
    const Catalogue& catalogue = context.catalogue;
    m_folders = new NameListEditor(context, resourceText(catalogue, 3404, "Verzeichnisse|400"));
    m_folders->addBrowseButton();
    m_folders->setRows(settings.folders);
    m_pairs = new PairListEditor(
        context, resourceText(catalogue, 3407, "Alter Name|200\tNeuer Name|200"),
        [this](QWidget* owner, QStringList& pair) {
            // The row editor gets the dialog's own context at call time through the captured this.
            return editNamePair(owner, this->context(), pair);
        },
        false);
    m_pairs->setRows(settings.pairs);
    m_subDirs = new QCheckBox(resourceText(catalogue, 21014, "Unterverzeichnisse einbeziehen"));
    m_subDirs->setChecked(settings.subDirs);
    m_age = new AgeFilterBox(context, settings.age);

    auto* optionGroup = new QGroupBox(resourceText(catalogue, 21026, "Optionen"));
    auto* optionLayout = new QVBoxLayout(optionGroup);
    optionLayout->addWidget(m_subDirs);
    optionLayout->addStretch();
    auto* options = new QHBoxLayout;
    options->addWidget(optionGroup);
    options->addWidget(m_age);
    // Both lists get stretch factor 1, so extra height is shared equally between them while the
    // options row keeps its natural height.
    body()->addWidget(m_folders, 1);
    body()->addWidget(m_pairs, 1);
    body()->addLayout(options);
}

void RenameFilesDialog::apply() {
    // Starting from the stored settings keeps the fields this dialog does not show.
    RenameFilesSettings settings = m_action.settings();
    settings.folders = m_folders->rows(kMaxListText);
    settings.pairs = m_pairs->rows(kMaxListText);
    settings.subDirs = m_subDirs->isChecked();
    // The stored age is passed as the fallback for the filter's value.
    settings.age = m_age->value(settings.age);
    m_action.setSettings(std::move(settings));
}

bool openRenameFilesDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<RenameFilesDialog, ACTION_RENAME_FILES>(parent, object, context);
}

} // namespace ravelin
