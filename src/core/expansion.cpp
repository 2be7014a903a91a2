#include "core/expansion.h"

#include "core/variable.h"
#include "core/varlist.h"

namespace ravelin {

namespace {

bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

bool isReferenceName(std::string_view name) {
    if (name.empty() || name.size() > kMaxReferenceName) {
        return false;
    }
    for (const char c : name) {
        if (!isNameChar(c)) {
            return false;
        }
    }
    return true;
}

// One pass: the parts between references copied, each reference replaced by what value gives
// for its variable.
template <typename ValueOf>
std::string replaceReferences(std::string_view text, const VARLIST& store, ValueOf valueOf) {
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (auto ref = findReference(text); ref; ref = findReference(text, ref->end)) {
        result.append(text.substr(copied, ref->begin - copied));
        if (const VARIABLE* variable = store.find(ref->name)) {
            VARIABLE scratch;
            result.append(valueOf(store.current(*variable, scratch)));
        }
        copied = ref->end;
    }
    result.append(text.substr(copied));
    return result;
}

} // namespace

std::optional<Reference> findReference(std::string_view text, std::size_t from) {
    const std::size_t open = text.find('{', from);
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view name = text.substr(open + 1, close - open - 1);
    if (!isReferenceName(name)) {
        return std::nullopt;
    }
    return Reference{open, close + 1, name};
}

std::string expandText(std::string_view text, const VARLIST& store) {
    std::string current(text);
    for (int pass = 0; pass < kMaxExpansionPasses; ++pass) {
        if (!findReference(current) || (pass > 0 && current.size() > kMaxRepeatedExpansionSize)) {
            break;
        }
        std::string next =
            replaceReferences(current, store, [](const VARIABLE& v) { return v.text(); });
        if (next == current) {
            break;
        }
        current = std::move(next);
    }
    return current;
}

std::string expandBytes(std::string_view text, const VARLIST& store) {
    return replaceReferences(text, store, [](const VARIABLE& v) { return v.bytes(); });
}

} // namespace ravelin
