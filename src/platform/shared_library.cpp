#include "platform/shared_library.h"

#include <dlfcn.h>

namespace ravelin {

void* openSharedLibrary(const char* name, std::string& failure) {
    // Global, as if the programs were linked with it: what it loads in turn may need its symbols.
    void* library = ::dlopen(name, RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr) {
        const char* reason = ::dlerror();
        failure = reason != nullptr ? reason : std::string(name) + " cannot be opened";
    }
    return library;
}

void* sharedLibrarySymbol(void* library, const char* name, const char* symbol,
                          std::string& failure) {
    void* address = ::dlsym(library, symbol);
    if (address == nullptr) {
        failure = std::string(name) + " lacks " + symbol;
    }
    return address;
}

} // namespace ravelin
