#pragma once

// Shared libraries opened at run time: those that most starts of the programs never need, whose
// loading would otherwise cost every start.

#include <optional>
#include <string>
#include <type_traits>

namespace ravelin {

// Opens the library file name for good (it is never closed) with every symbol bound at once;
// null, with the reason in failure, when it cannot be opened.
void* openSharedLibrary(const char* name, std::string& failure);

// The address of symbol in library; null, with the reason in failure, when it lacks it.
void* sharedLibrarySymbol(void* library, const char* name, const char* symbol,
                          std::string& failure);

// The table of functions the library file name offers: lookUp(table, find) fills it, calling
// find(table.member, "symbol") for each function; nullopt, with the reason in failure, when the
// file or one of the functions is missing.
template <typename Functions, typename LookUp>
std::optional<Functions> openFunctionTable(const char* name, std::string& failure, LookUp lookUp) {
    void* library = openSharedLibrary(name, failure);
    if (library == nullptr) {
        return std::nullopt;
    }
    const auto find = [&](auto*& function, const char* symbol) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
            sharedLibrarySymbol(library, name, symbol, failure));
        return function != nullptr;
    };
    Functions table;
    if (!lookUp(table, find)) {
        return std::nullopt;
    }
    return table;
}

// A table of a library's functions, or why it could not be had.
template <typename Functions>
struct OpenedLibrary {
    std::optional<Functions> functions;
    std::string failure;

    const Functions* get() const { return functions ? &*functions : nullptr; }
};

// The table open makes of the library file name, made on the first call (whose name counts) and
// kept for the life of the program; safe to call from any thread.
template <typename Functions, std::optional<Functions> (*open)(const char*, std::string&)>
const OpenedLibrary<Functions>& openedOnFirstUse(const char* name) {
    static const OpenedLibrary<Functions> opened = [name] {
        OpenedLibrary<Functions> library;
        library.functions = open(name, library.failure);
        return library;
    }();
    return opened;
}

} // namespace ravelin
