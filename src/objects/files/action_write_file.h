#pragma once

// Writes a text, after variable expansion, into a file: a new file, or appended to an existing
// one. Binary variables are written with all their bytes.

#include "core/object_families.h"
#include "core/with_settings.h"

#include <string>

namespace ravelin {

namespace write_file_mode {
inline constexpr int kAppend = 1; // add to the end, creating the file when missing
inline constexpr int kCreate = 2; // always a new file
} // namespace write_file_mode

struct WriteFileSettings {
    int mode = write_file_mode::kCreate;
    std::string file{}; // may hold variable references
    std::string text{}; // may hold variable references
    friend bool operator==(const WriteFileSettings&, const WriteFileSettings&) = default;
};

class ACTION_WRITE_FILE final : public WithSettings<ACTION, WriteFileSettings> {
public:
    enum PropertyId { kPropFile = 600, kPropText = 601, kPropMode = 602 };

    using WithSettings::WithSettings;

    PropertyTable ownProperties() const override;

    // Writes the file: return code Ok, or Error with a level-3 line when the name is blank or
    // the file cannot be opened or written.
    void Start(VARLIST& variables) override;
    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;
};

} // namespace ravelin
