#pragma once

// Deletes the files of listed folders that pass name patterns and an age filter, and removes
// the folders the deletions emptied; on a worker thread, file by file.

#include "core/with_settings.h"
#include "core/worker_action.h"
#include "objects/files/file_action_support.h"

#include <string>

namespace ravelin {

struct DeleteFilesSettings {
    AgeFilter age;
    bool deleteEmptyDirs = true;    // remove a listed folder left empty
    bool deleteEmptySubDirs = true; // remove subfolders left empty
    bool subDirs = true;
    std::string folders;  // lines of folders
    std::string includes; // lines of patterns; blank takes every name
    std::string excludes; // lines of patterns; blank excludes nothing (and keeps every folder)
    friend bool operator==(const DeleteFilesSettings&, const DeleteFilesSettings&) = default;
};

class ACTION_DELETE_FILES final : public WithSettings<WorkerAction, DeleteFilesSettings> {
public:
    using WithSettings::WithSettings;

    PropertyTable ownProperties() const override;
    // Also reads "DIRECTORIES", "INCLUDES" and "EXCLUDES"; a missing list is empty.
    void ReadXml(const XmlCtlElement& element) override;
    // Also writes the three lists, empty ones included.
    void WriteXml(XmlCtlElement& element) const override;

    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

protected:
    WorkerBody makeWorkerBody() override;
};

} // namespace ravelin
