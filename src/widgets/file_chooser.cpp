/*
 * Wraps QFileDialog in three modal pickers. Each one builds a dialog on the stack, forces Qt's own
 * widget dialog and installs a proxy model that writes sizes and dates in the program's default
 * locale. It then sets the mode for opening, saving or choosing a folder and runs the dialog
 * through chosenPath, which turns a cancel into an empty string.
 */
#include "widgets/file_chooser.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace ravelin::filechooser {

namespace {

// Qt's file model writes dates and sizes in the desktop's locale; this one writes them in the
// program's (QLocale::setDefault), as every other date the program shows.
class LocalisedFileModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Only display text is rewritten; other roles, and any source that is not a
        // QFileSystemModel, pass through unchanged.
        if (role != Qt::DisplayRole || files == nullptr) {
            return QIdentityProxyModel::data(index, role);
        }
        // The file model's accessors take its own indexes, so the proxy index is mapped first.
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSizeColumn:
            // Folders have no size to format, so they fall through to the model's own text.
            if (files->isDir(source)) {
                break;
            }
            // formattedDataSize uses the default locale's decimal separator, so German shows a
            // comma where English shows a point.
            return QLocale().formattedDataSize(files->size(source));
        case kDateColumn:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // The columns of QFileSystemModel.
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

void prepare(QFileDialog& dialog) {
    // A proxy model only applies to the widget dialog; a native dialog would ignore it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog owns the proxy, so it is freed together with the stack dialog.
    dialog.setProxyModel(new LocalisedFileModel(&dialog));
}

QString chosenPath(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    // value(0) yields an empty string rather than failing when the selection is empty.
    return dialog.selectedFiles().value(0);
}

} // namespace

QString openFile(QWidget* parent, const QString& title, const QString& start,
                 const QString& filter) {
    QFileDialog dialog(parent, title, start, filter);
    prepare(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return chosenPath(dialog);
}

QString saveFile(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                 QString* chosenFilter, bool confirmOverwrite) {
    QFileDialog dialog(parent, title, start, filter);
    prepare(dialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The option is the negation: confirmOverwrite true clears DontConfirmOverwrite, so Qt asks
    // before replacing a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    const QString chosen = chosenPath(dialog);
    // The filter is written back only when a file was chosen, so a cancel leaves the caller's
    // string as it was.
    if (chosenFilter != nullptr && !chosen.isEmpty()) {
        *chosenFilter = dialog.selectedNameFilter();
    }
    return chosen;
}

QString folder(QWidget* parent, const QString& title, const QString& start) {
    QFileDialog dialog(parent, title, start);
    prepare(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    // ShowDirsOnly hides plain files from the list, so only folders can be picked.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return chosenPath(dialog);
}

} // namespace ravelin::filechooser
