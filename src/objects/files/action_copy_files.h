#pragma once

// Copies the files of folder pairs (source, destination) that pass name patterns, an age filter
// and a test against the existing destination; on a worker thread, file by file.

#include "core/with_settings.h"
#include "core/worker_action.h"
#include "objects/files/file_action_support.h"
#include "objects/files/file_copy.h"

#include <string>

namespace ravelin {

struct CopyFilesSettings {
    AgeFilter age;
    bool destExistsNot = false; // take files whose destination does not exist
    bool emptyDirs = true;      // recreate empty source folders at the destination
    bool newerThanDest = true;  // take files newer than their existing destination
    bool subDirs = true;
    std::string folderPairs; // lines of source, tab, destination
    std::string includes;    // lines of patterns; blank takes every name
    std::string excludes;    // lines of patterns; blank excludes nothing
    friend bool operator==(const CopyFilesSettings&, const CopyFilesSettings&) = default;
};

class ACTION_COPY_FILES final : public WithSettings<WorkerAction, CopyFilesSettings> {
public:
    using WithSettings::WithSettings;

    // How often and with what pause a failed copy is tried again (5 times, 1 second apart).
    void setCopyRetry(const CopyRetry& retry) { m_retry = retry; }

    PropertyTable ownProperties() const override;
    // Also reads "DIRECTORIES", "INCLUDES" and "EXCLUDES"; a missing list is empty.
    void ReadXml(const XmlCtlElement& element) override;
    // Also writes the three lists, empty ones included.
    void WriteXml(XmlCtlElement& element) const override;

    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;
    // Closes the protocol file once the worker is done with it.
    int Status() override;

protected:
    WorkerBody makeWorkerBody() override;

private:
    CopyRetry m_retry;
};

} // namespace ravelin
