#pragma once

// Shared libraries opened at run time: those that most starts of the programs never need, whose
// loading would otherwise cost every start.

#include <string>

namespace ravelin {

// Opens the library file name for good (it is never closed) with every symbol bound at once;
// null, with the reason in failure, when it cannot be opened.
void* openSharedLibrary(const char* name, std::string& failure);

// The address of symbol in library; null, with the reason in failure, when it lacks it.
void* sharedLibrarySymbol(void* library, const char* name, const char* symbol,
                          std::string& failure);

// Sets function to symbol of library, typed; false, with the reason in failure, when missing.
template <typename Function>
bool findFunction(void* library, const char* name, const char* symbol, Function*& function,
                  std::string& failure) {
    function = reinterpret_cast<Function*>(sharedLibrarySymbol(library, name, symbol, failure));
    return function != nullptr;
}

} // namespace ravelin
