#pragma once

// The copy action's dialog: the folder pairs (edited through the pair dialog), the inclusion
// and exclusion patterns (edited in place), the selection options and the age filter.

#include "dialogs/file_set_panels.h"
#include "dialogs/object_dialog.h"
#include "objects/files/action_copy_files.h"

#include <optional>

class QCheckBox;
class QLineEdit;

namespace ravelin {

class AgeFilterBox;
class NameListEditor;
class PairListEditor;

// A source folder and a destination folder, each with a folder chooser. OK refuses a blank
// source ("NeedSourceDir"), a blank destination ("NeedDestDir") and a source equal to the
// destination in any letter case ("SourceDirEquDestDir").
class FolderPairDialog : public QDialog {
    Q_OBJECT

public:
    // context must outlive the dialog.
    FolderPairDialog(QWidget* parent, const DialogContext& context, const QString& source,
                     const QString& destination);

    QString source() const;
    QString destination() const;
    QLineEdit* sourceField() const { return m_source; }
    QLineEdit* destinationField() const { return m_destination; }

    void accept() override;

private:
    bool refuse(std::string_view key, QLineEdit* focus);

    const DialogContext& m_context;
    QLineEdit* m_source = nullptr;
    QLineEdit* m_destination = nullptr;
};

class CopyFilesDialog : public ObjectDialog {
    Q_OBJECT

public:
    CopyFilesDialog(QWidget* parent, ACTION_COPY_FILES& action, const DialogContext& context);

    PairListEditor* pairList() const { return m_pairs; }
    NameListEditor* includeList() const { return m_fileSet->includes(); }
    NameListEditor* excludeList() const { return m_fileSet->excludes(); }
    QCheckBox* newerThanDestBox() const { return m_newerThanDest; }
    QCheckBox* destExistsNotBox() const { return m_destExistsNot; }
    QCheckBox* subDirsBox() const { return m_subDirs; }
    QCheckBox* emptyDirsBox() const { return m_emptyDirs; }
    AgeFilterBox* ageFilter() const { return m_fileSet->age(); }

protected:
    void apply() override;

private:
    ACTION_COPY_FILES& m_action;
    PairListEditor* m_pairs = nullptr;
    QCheckBox* m_newerThanDest = nullptr;
    QCheckBox* m_destExistsNot = nullptr;
    QCheckBox* m_subDirs = nullptr;
    QCheckBox* m_emptyDirs = nullptr;
    std::optional<FileSetPanels> m_fileSet;
};

// Opener for the registry: false when object is no copy action or the dialog was cancelled.
bool openCopyFilesDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
