#pragma once

// A variable store: variables in insertion order plus a return code. Every run token owns one;
// following a link copies it, so copying is plain value semantics. Names are compared without
// regard to ASCII letter case. Names starting with "Sys.", "Env." or "Par." are looked up in the
// global stores the store points to, which makes those visible through every store.

#include "core/expansion.h"
#include "core/user_interface.h"
#include "core/variable.h"
#include "core/variable_index.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravelin {

class Catalogue;
class GlobalVariables;

// Longest name of a result variable.
inline constexpr std::size_t kMaxResultName = 199;

// The name a result is written under: qualifier, "." and name when the qualifier is not blank,
// else the name alone; cut to kMaxResultName characters. Built in place, so that writing a
// record's results allocates nothing for their names.
class ResultName {
public:
    ResultName(std::string_view qualifier, std::string_view name);
    // Adds text at the end, as far as the length limit allows.
    ResultName& append(std::string_view text);
    std::string_view view() const { return {m_chars.data(), m_size}; }

private:
    std::array<char, kMaxResultName> m_chars;
    std::size_t m_size = 0;
};

// ResultName(qualifier, name) as a string.
std::string resultName(std::string_view qualifier, std::string_view name);

// A name written again and again (a data action's results, record after record) together with
// the place where a store last kept it, so that each write after the first skips the lookup.
// The place is a guess that is checked before use: a stale one only costs the lookup.
class VariableSlot {
public:
    explicit VariableSlot(std::string name)
        : m_name(std::move(name)), m_global(hasGlobalPrefix(m_name)) {}
    const std::string& name() const { return m_name; }

private:
    friend class VARLIST;
    std::string m_name;
    bool m_global; // names a variable of a global store
    std::size_t m_position = VariableIndex::kMissing;
};

// Longest text "set expanded text of result" keeps.
inline constexpr std::size_t kMaxExpandedResult = 9999;

class VARLIST {
public:
    // globals may be null: prefixed names are then ordinary names of this store, and computed
    // variables keep the value they were copied with. The globals must outlive the store.
    explicit VARLIST(GlobalVariables* globals = nullptr) : m_globals(globals) {}

    GlobalVariables* globals() const { return m_globals; }
    void setGlobals(GlobalVariables* globals) { m_globals = globals; }

    // The variable a name refers to (in a global store for prefixed names), or null. A computed
    // variable's stored value may be stale: read values through the operations below or read().
    // The pointer is valid until the store holding it changes.
    const VARIABLE* find(std::string_view name) const;
    VARIABLE* find(std::string_view name);
    // A copy of the variable with its current value (computed ones recomputed); nullopt when
    // missing.
    std::optional<VARIABLE> read(std::string_view name) const;

    // Each finds the variable (global ones included) or appends it to this store, then gives it
    // the value. A variable of a token store becomes a plain one; a computed system variable
    // stays computed.
    void setText(std::string_view name, std::string_view text);
    void setBytes(std::string_view name, std::string_view bytes);
    void setInteger(std::string_view name, std::int32_t value);
    void setDouble(std::string_view name, double value);
    // The same for a slot's name, writing where the slot points when that is still the place.
    void setText(VariableSlot& slot, std::string_view text);
    void setInteger(VariableSlot& slot, std::int32_t value);
    // The same under resultName(qualifier, name).
    void setTextOfResult(std::string_view qualifier, std::string_view name, std::string_view text);
    void setBytesOfResult(std::string_view qualifier, std::string_view name,
                          std::string_view bytes);
    void setIntegerOfResult(std::string_view qualifier, std::string_view name, std::int32_t value);
    void setDoubleOfResult(std::string_view qualifier, std::string_view name, double value);
    // Expands references in text, cuts the result to kMaxExpandedResult characters and sets it
    // as the result's Text.
    void setExpandedTextOfResult(std::string_view qualifier, std::string_view name,
                                 std::string_view text);
    // Finds or appends target. It takes the current type, value and system code of source (its
    // own width stays); a missing source makes it the empty Text.
    void copyVariable(std::string_view target, std::string_view source);
    // Removes the variable the name refers to (a global one included), if any.
    void remove(std::string_view name);
    void removeResult(std::string_view qualifier, std::string_view name);
    // Appends without looking up the name first: for filling stores whose duplicates are to
    // stay as they come (the parameter file, the environment).
    void append(VARIABLE variable);

    // Readers by name; computed variables are recomputed first.
    DataType typeOf(std::string_view name) const;                   // None when missing
    std::size_t textLength(std::string_view name) const;            // 0 when missing
    std::optional<std::string> textOf(std::string_view name) const; // nullopt when missing
    std::string bytesOf(std::string_view name) const;               // empty when missing
    std::int32_t numberOf(std::string_view name) const;             // 0 when missing
    double realOf(std::string_view name) const;                     // 0 when missing

    // Removes every variable of this store; the return code stays.
    void clear() {
        m_variables.clear();
        m_index.clear();
        m_mayRepeatNames = false;
    }
    // Takes the return code and a copy of every variable of other; the globals stay.
    void copyFrom(const VARLIST& other);

    int returnCode() const { return m_returnCode; }
    void setReturnCode(int code) { m_returnCode = code; }
    // The "RETURNCODES" text of the return code; empty for codes without one.
    std::string returnCodeText(const Catalogue& catalogue) const;

    // text with every reference "{name}" replaced by the variable's text form, repeated while
    // the result still holds references (bounded; see expansion.h), cut to maxLength.
    std::string expand(std::string_view text, std::size_t maxLength = kMaxExpansionSize) const;
    // expand(text, maxLength) in a buffer that stays as it is: for whole documents. Where text is
    // just a reference to a plain Text variable whose value is shared and holds no brace, so
    // that no further pass could change it, the result is that value's own buffer and nothing
    // is copied.
    std::shared_ptr<const std::string> expandShared(std::string_view text,
                                                    std::size_t maxLength) const;
    // One pass replacing each reference by the variable's bytes (zero bytes kept), at most
    // maxLength bytes.
    Expansion expandToBytes(std::string_view text, std::size_t maxLength) const;
    // One line "name=value" per variable joined by ", ", Text values in double quotes, Binary
    // values in brackets, values of 100 characters or more cut to 100 followed by "...";
    // cut to maxChars.
    std::string describe(std::size_t maxChars = std::string::npos) const;
    // One row per variable: name, text form (its first 1,000 characters followed by "..." when
    // it is longer), "DATATYPES" text of its type.
    std::vector<VariableRow> rows(const Catalogue& catalogue) const;

    // This store's own variables in order, as stored (computed values possibly stale).
    const std::vector<VARIABLE>& variables() const { return m_variables; }
    std::size_t size() const { return m_variables.size(); }
    bool empty() const { return m_variables.empty(); }

    // The current value of a variable of this or a global store: a computed one recomputed
    // into scratch (and scratch returned), a plain one as it is.
    const VARIABLE& current(const VARIABLE& variable, VARIABLE& scratch) const;

private:
    // reader applied to the current value of the named variable, or missing without one; no
    // copy of a plain variable's value is made.
    template <typename Result, typename Reader>
    Result withCurrent(std::string_view name, Result missing, Reader reader) const {
        const VARIABLE* variable = find(name);
        if (variable == nullptr) {
            return missing;
        }
        VARIABLE scratch;
        return reader(current(*variable, scratch));
    }
    // The store a name is looked up in: a global one for prefixed names, else this.
    const VARLIST& storeFor(std::string_view name) const;
    VARLIST& storeFor(std::string_view name);
    // The position of the first variable of this store called name, or VariableIndex::kMissing.
    std::size_t position(std::string_view name) const;
    // Takes the last variable into the index, building the index once the store is large
    // enough to need one.
    void indexLast();
    // The variable to write a name to, appended here when lookup finds none; plain unless it
    // lives in the system store.
    VARIABLE& writable(std::string_view name);
    // The same through a slot, which is left pointing at the variable when it lives here.
    VARIABLE& writable(VariableSlot& slot);
    // Ends a write's lookup: a value written to a copy of a computed variable replaces the
    // computation, unless the variable lives in the system store.
    VARIABLE& madeWritable(VARLIST& store, VARIABLE& variable) const;

    std::vector<VARIABLE> m_variables;
    // Empty while the store is small enough to be searched in order.
    VariableIndex m_index;
    GlobalVariables* m_globals = nullptr;
    int m_returnCode = returncode::kNone;
    // Set once append() has added a variable without looking for its name: from then on a name
    // may be held twice, and only a lookup finds the first.
    bool m_mayRepeatNames = false;
};

// The "RETURNCODES" text of a return code; empty for codes without one.
std::string returnCodeText(int returnCode, const Catalogue& catalogue);
// The "DATATYPES" text of a type; empty for None.
std::string dataTypeName(DataType type, const Catalogue& catalogue);

} // namespace ravelin
