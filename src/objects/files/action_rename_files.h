#pragma once

// Renames the files of listed folders in place by pairs of old-name and new-name patterns (the
// new name's stars take what the old name's stars stood for); on a worker thread.

#include "core/with_settings.h"
#include "core/worker_action.h"
#include "objects/files/file_action_support.h"

#include <optional>
#include <string>

namespace ravelin {

struct RenameFilesSettings {
    AgeFilter age;
    bool subDirs = true;
    std::string folders; // lines of folders
    std::string pairs;   // lines of old pattern, tab, new pattern
    friend bool operator==(const RenameFilesSettings&, const RenameFilesSettings&) = default;
};

// The new name of a file found on disk under the first pair whose old pattern takes the whole
// name (letters in any case, see DiskName::matched), or nullopt when no pair does. The new name
// is the file system's bytes: the new pattern's characters, and for its stars the bytes of what
// the old pattern's stars stood for, so no character of the old name is lost. A line without a
// tab ends the pairs; a final "*.*" of a pattern longer than three characters counts as "*".
std::optional<std::string> renamedName(const DiskName& name, std::string_view pairs);

class ACTION_RENAME_FILES final : public WithSettings<WorkerAction, RenameFilesSettings> {
public:
    using WithSettings::WithSettings;

    PropertyTable ownProperties() const override;
    // Also reads "DIRECTORIES" and "FILES"; a missing list is empty.
    void ReadXml(const XmlCtlElement& element) override;
    // Also writes both lists, empty ones included.
    void WriteXml(XmlCtlElement& element) const override;

    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

protected:
    WorkerBody makeWorkerBody() override;
};

} // namespace ravelin
