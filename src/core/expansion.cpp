#include "core/expansion.h"

#include "core/variable.h"
#include "core/varlist.h"
#include "platform/bounded_text.h"

#include <algorithm>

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

// A variable's text form; Text values are read in place, as they may be whole documents.
std::string_view textOf(const VARIABLE& variable, std::string& buffer) {
    if (variable.type() == DataType::Text) {
        return variable.valueBytes();
    }
    buffer = variable.text();
    return buffer;
}

// A variable's bytes, read in place where they are stored as bytes.
std::string_view bytesOf(const VARIABLE& variable, std::string& buffer) {
    if (variable.type() == DataType::Text || variable.type() == DataType::Binary) {
        return variable.valueBytes();
    }
    buffer = variable.bytes();
    return buffer;
}

// One pass: the parts between references copied, each reference replaced by what valueOf gives
// for its variable. The result never grows past limit: it is bounded while it is built, not
// after.
template <typename ValueOf>
Expansion replaceReferences(std::string_view text, const VARLIST& store, std::size_t limit,
                            MissingVariables missing, ValueOf valueOf) {
    Expansion result;
    result.text.reserve(std::min(text.size(), limit));
    std::size_t copied = 0;
    const auto append = [&](std::string_view part) {
        result.cut = !appendBounded(result.text, part, limit);
        return !result.cut;
    };
    for (auto ref = findReference(text); ref; ref = findReference(text, ref->end)) {
        if (!append(text.substr(copied, ref->begin - copied))) {
            return result;
        }
        copied = ref->end;
        if (const VARIABLE* variable = store.find(ref->name)) {
            VARIABLE scratch;
            std::string buffer;
            if (!append(valueOf(store.current(*variable, scratch), buffer))) {
                return result;
            }
        } else if (missing == MissingVariables::Stop) {
            result.missing = text.substr(ref->begin, ref->end - ref->begin);
            return result;
        }
    }
    append(text.substr(copied));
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

Expansion expandText(std::string_view text, const VARLIST& store, std::size_t maxLength,
                     MissingVariables missing) {
    // A later pass may still shorten the text (a reference to an empty value), so the passes
    // work up to the general bound, or the field's own length where that is larger (a whole
    // document), and only the result is cut to the field's length.
    const std::size_t passLimit = std::max({text.size(), kMaxExpansionSize, maxLength});
    Expansion current;
    current.text = text;
    for (int pass = 0; pass < kMaxExpansionPasses && findReference(current.text); ++pass) {
        Expansion next = replaceReferences(current.text, store, passLimit, missing, textOf);
        if (!next.missing.empty()) {
            return next;
        }
        if (next.text == current.text) {
            break;
        }
        current = std::move(next);
        if (current.cut) {
            break;
        }
    }
    if (current.text.size() > maxLength) {
        current.text.resize(maxLength);
        current.cut = true;
    }
    return current;
}

Expansion expandBytes(std::string_view text, const VARLIST& store, std::size_t maxLength) {
    return replaceReferences(text, store, maxLength, MissingVariables::Empty, bytesOf);
}

} // namespace ravelin
