#pragma once

// Objects announce the variables they will write as declarations "name,type" joined by tabs,
// so that a property dialog can offer the variables visible at an object without running it.

#include "core/variable.h"

#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class OBJECT;

struct DeclaredVariable {
    std::string name;
    DataType type = DataType::Text;
    friend bool operator==(const DeclaredVariable&, const DeclaredVariable&) = default;
};

// Appends a tab (unless declarations is empty) and "qualifier.name,type", or "name,type" when
// the qualifier is blank; type is written as "string", "long", "double" or "blob".
void appendResultDeclaration(std::string& declarations, std::string_view qualifier,
                             std::string_view variableName, DataType type);

// Splits declarations at tabs; each item's type follows its last comma, and a type name that is
// not one of the four counts as Text. Empty items are skipped.
std::vector<DeclaredVariable> parseResultDeclarations(std::string_view declarations);

// The variables the predecessors of object leave in a token's store: for every link ending at
// the object, the start object's declarations, then (unless that object clears the store) its
// own predecessors, depth first in link order. Every object is visited at most once, so cycles
// end.
std::vector<DeclaredVariable> visibleVariables(const OBJECT& object);

} // namespace ravelin
