/*
 * Builds the copy action's dialogs. CopyFilesDialog shows the stored settings in three places: a
 * list of source and destination folder pairs, the shared file-set panels, and four option boxes.
 * The pair list edits each pair through a FolderPairDialog, which checks the two folders before it
 * closes. OK runs apply(), which copies the current settings, overwrites only what the dialog
 * shows and hands the result back to the action in one setSettings call.
 */
#include "dialogs/copy_files_dialog.h"

#include "core/catalogue.h"
#include "core/user_interface.h"
#include "dialogs/age_filter_box.h"
#include "dialogs/dialog_fields.h"
#include "dialogs/dialog_widgets.h"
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

// Resource string id of the pair list's column headings, looked up through columns().
constexpr int kPairColumns = 3400;
// Whole rows up to what reading the job file gives back.
constexpr std::size_t kMaxListText = kMaxFileList - 1;

QString columns(const Catalogue& catalogue, int id, std::string_view fallback) {
    return resourceText(catalogue, id, fallback);
}

} // namespace

FolderPairDialog::FolderPairDialog(QWidget* parent, const DialogContext& context,
                                   const QString& source, const QString& destination)
    : QDialog(parent), m_context(context) {
    const Catalogue& catalogue = context.catalogue;
    setWindowTitle(resourceText(catalogue, 21022, "Quell- und Zielverzeichnis"));
    m_source = new QLineEdit(source);
    m_destination = new QLineEdit(destination);
    m_source->setMinimumWidth(360);
    // Both choosers share the folder the file-set dialogs remember ("LastUsed"/"SelectPath").
    auto* form = new QFormLayout;
    form->addRow(resourceText(catalogue, 21018, "Quellverzeichnis:"),
                 pathRow(m_source, context, "SelectPath", ChooserKind::Folder, 3004,
                         "Quellverzeichnis w\xE4hlen", 0, "LastUsed"));
    form->addRow(resourceText(catalogue, 21019, "Zielverzeichnis:"),
                 pathRow(m_destination, context, "SelectPath", ChooserKind::Folder, 3005,
                         "Zielverzeichnis w\xE4hlen", 0, "LastUsed"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &FolderPairDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FolderPairDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString FolderPairDialog::source() const {
    return m_source->text();
}

QString FolderPairDialog::destination() const {
    return m_destination->text();
}

void FolderPairDialog::accept() {
    // The checks run in this order, so a dialog with both fields blank reports only the missing
    // source; each refusal keeps the dialog open with the cursor in the field to correct.
    if (source().trimmed().isEmpty()) {
        refuse("NeedSourceDir", m_source);
        return;
    }
    if (destination().trimmed().isEmpty()) {
        refuse("NeedDestDir", m_destination);
        return;
    }
    // The texts are compared untrimmed and ignoring case, so "D:\Data" against "d:\data" is
    // refused as the same folder.
    if (source().compare(destination(), Qt::CaseInsensitive) == 0) {
        refuse("SourceDirEquDestDir", m_source);
        return;
    }
    QDialog::accept();
}

bool FolderPairDialog::refuse(std::string_view key, QLineEdit* focus) {
    m_context.ui.errorBox(BoxKind::Error, key);
    focus->setFocus();
    return false;
}

CopyFilesDialog::CopyFilesDialog(QWidget* parent, ACTION_COPY_FILES& action,
                                 const DialogContext& context)
    : ObjectDialog(parent, action, context, kCommonAction), m_action(action) {
    const CopyFilesSettings& settings = action.settings();
    const Catalogue& catalogue = context.catalogue;
    m_pairs = new PairListEditor(
        context, columns(catalogue, kPairColumns, "Quellverzeichnis|200\tZielverzeichnis|200"),
        [this](QWidget* owner, QStringList& pair) {
            // The context comes through this, the only thing the callback captures.
            FolderPairDialog dialog(owner, this->context(), pair.value(0), pair.value(1));
            if (dialog.exec() != QDialog::Accepted) {
                return false;
            }
            pair = QStringList{dialog.source(), dialog.destination()};
            return true;
        },
        true);
    m_pairs->setRows(settings.folderPairs);
    // The file-set panels are built in the dialog body around the pair list and filled with the
    // stored patterns and age. The option boxes below are added through m_fileSet, so this call
    // must come first.
    m_fileSet.emplace(*body(), m_pairs, context, settings.includes, settings.excludes,
                      settings.age);
    m_newerThanDest = m_fileSet->addOption(21010, "Nur Dateien, die neuer sind als ihr Ziel",
                                           settings.newerThanDest);
    m_destExistsNot = m_fileSet->addOption(21011, "Nur Dateien, deren Ziel nicht existiert",
                                           settings.destExistsNot);
    m_subDirs = m_fileSet->addOption(21014, "Unterverzeichnisse einbeziehen", settings.subDirs);
    m_emptyDirs = m_fileSet->addOption(21015, "Leere Verzeichnisse kopieren", settings.emptyDirs);
}

void CopyFilesDialog::apply() {
    // Starting from a copy of the stored settings lets any field the dialog does not show keep its
    // value.
    CopyFilesSettings settings = m_action.settings();
    // Every list is read back with the same kMaxListText limit.
    settings.folderPairs = m_pairs->rows(kMaxListText);
    settings.includes = m_fileSet->includes()->rows(kMaxListText);
    settings.excludes = m_fileSet->excludes()->rows(kMaxListText);
    settings.newerThanDest = m_newerThanDest->isChecked();
    settings.destExistsNot = m_destExistsNot->isChecked();
    settings.subDirs = m_subDirs->isChecked();
    settings.emptyDirs = m_emptyDirs->isChecked();
    settings.age = m_fileSet->age()->value(settings.age);
    m_action.setSettings(std::move(settings));
}

bool openCopyFilesDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<CopyFilesDialog, ACTION_COPY_FILES>(parent, object, context);
}

} // namespace ravelin
