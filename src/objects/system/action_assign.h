#pragma once

// Sets one variable of the running token's store from an integer, a text or another variable.
// The whole work happens inside Start.

#include "core/object_families.h"
#include "core/with_settings.h"

#include <string>

namespace ravelin {

namespace assign_mode {
inline constexpr int kInteger = 1;
inline constexpr int kString = 2;
inline constexpr int kVariable = 3; // the value names the source variable
inline constexpr int kFormula = 4;  // not evaluated: the target becomes the empty text
} // namespace assign_mode

struct AssignSettings {
    int mode = assign_mode::kString;
    std::string variable{}; // target name, used exactly as given (no qualifier)
    std::string value{};    // may hold variable references
    friend bool operator==(const AssignSettings&, const AssignSettings&) = default;
};

class ACTION_ASSIGN final : public WithSettings<ACTION, AssignSettings> {
public:
    enum PropertyId { kPropVariable = 700, kPropValue = 701, kPropMode = 702 };

    using WithSettings::WithSettings;

    PropertyTable ownProperties() const override;

    // Sets the variable and the return code Ok. A blank target name, or a value that expands to
    // nothing, leaves the store as it is (no return code either).
    void Start(VARLIST& variables) override;
    // The target under the qualifier: Integer in mode 1, Text in modes 2 and 3, none otherwise.
    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;
};

} // namespace ravelin
