/*
 * Builds and reads tab-separated lists of result-variable declarations, each "name,type". It also
 * gathers the variables an object can see by walking the job's links backwards, depth first, and
 * stopping past objects that clear variables.
 */
#include "core/result_variables.h"

#include "core/link.h"
#include "core/object.h"
#include "core/property_table.h"
#include "core/taskpool.h"

#include <unordered_set>

namespace ravelin {

namespace {

void collectPredecessors(const OBJECT& object, std::unordered_set<const OBJECT*>& visited,
                         std::vector<DeclaredVariable>& result) {
    // At each step every link of the job is scanned, and only those ending at this object are
    // kept.
    for (const auto& link : object.job().links()) {
        if (&link->toObject() != &object) {
            continue;
        }
        const OBJECT& from = link->fromObject();
        // A predecessor reached over two paths or a loop is taken once.
        if (!visited.insert(&from).second) {
            continue;
        }
        for (auto& variable : parseResultDeclarations(from.ResultVariables())) {
            result.push_back(std::move(variable));
        }
        // An object that clears variables still adds its own declarations, but nothing from the
        // objects before it.
        if (!from.clearVars()) {
            collectPredecessors(from, visited, result);
        }
    }
}

} // namespace

void appendResultDeclaration(std::string& declarations, std::string_view qualifier,
                             std::string_view variableName, DataType type) {
    if (!declarations.empty()) {
        declarations += '\t';
    }
    // A blank-only qualifier is left out; a non-blank one is appended untrimmed, so "Job" and
    // "Count" give "Job.Count,<type name>".
    if (!trimBlanks(qualifier).empty()) {
        declarations.append(qualifier);
        declarations += '.';
    }
    declarations.append(variableName);
    declarations += ',';
    declarations.append(declarationName(type));
}

std::vector<DeclaredVariable> parseResultDeclarations(std::string_view declarations) {
    std::vector<DeclaredVariable> result;
    while (!declarations.empty()) {
        std::size_t tab = declarations.find('\t');
        std::string_view item = declarations.substr(0, tab);
        declarations =
            tab == std::string_view::npos ? std::string_view{} : declarations.substr(tab + 1);
        // Doubled or trailing tabs yield empty items, which are skipped.
        if (item.empty()) {
            continue;
        }
        // The last comma splits the item, so "a,b,X" names variable "a,b"; an item without a comma
        // is Text.
        std::size_t comma = item.rfind(',');
        if (comma == std::string_view::npos) {
            result.push_back({std::string(item), DataType::Text});
        } else {
            result.push_back({std::string(item.substr(0, comma)),
                              dataTypeFromDeclaration(item.substr(comma + 1))});
        }
    }
    return result;
}

std::vector<DeclaredVariable> visibleVariables(const OBJECT& object) {
    std::unordered_set<const OBJECT*> visited;
    std::vector<DeclaredVariable> result;
    collectPredecessors(object, visited, result);
    return result;
}

} // namespace ravelin
