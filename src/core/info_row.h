#pragma once

#include <string>

namespace ravelin {

// One row of an object's information list, already resolved to text: the label is an
// "INFOPROMPT" catalogue text (the first row carries the family's "INFO" class text and the
// kind's default name instead).
struct InfoRow {
    std::string label;
    std::string value;
    friend bool operator==(const InfoRow&, const InfoRow&) = default;
};

} // namespace ravelin
