#pragma once

// How every object leaves its outcome in the token's store: the store is cleared first when the
// object's ClearVars is set, then the return code is set, and result variables are written
// under the object's qualifier only when its CreateVars is set.

#include "core/varlist.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ravelin {

struct ResultOptions {
    std::string_view qualifier;
    bool clearVars = false;
    bool createVars = false;
};

class ResultWriter {
public:
    // Clears the store when clearVars is set and sets the return code. The store and the
    // qualifier's text must outlive the writer.
    ResultWriter(VARLIST& store, const ResultOptions& options, int returnCode);

    // Each writes the result under the qualifier when CreateVars is set, and does nothing
    // otherwise.
    void setText(std::string_view name, std::string_view text);
    void setExpandedText(std::string_view name, std::string_view text);
    void setBytes(std::string_view name, std::string_view bytes);
    void setInteger(std::string_view name, std::int32_t value);
    void setDouble(std::string_view name, double value);

private:
    VARLIST& m_store;
    ResultOptions m_options;
};

} // namespace ravelin
