# Every project target links this: warnings are errors everywhere.
add_library(ravelin_warnings INTERFACE)
target_compile_options(ravelin_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wimplicit-fallthrough -Werror)
# GCC 12 reports false -Wrestrict overlaps inside std::string concatenation at -O3 (GCC bug
# 105651); the warning would fail optimised builds of correct code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(ravelin_warnings INTERFACE -Wno-restrict)
endif()
