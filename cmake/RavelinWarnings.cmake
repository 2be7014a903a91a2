# Every project target links this: warnings are errors everywhere.
add_library(ravelin_warnings INTERFACE)
target_compile_options(ravelin_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wimplicit-fallthrough -Werror)
