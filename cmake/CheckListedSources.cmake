# Fails when a .cpp file under src/ or tests/ is named in no CMakeLists.txt: such a file is
# silently left out of the build. A file counts as named when a CMakeLists.txt in its folder or
# a folder above names it by its path from there, or any CMakeLists.txt names it as
# ${PROJECT_SOURCE_DIR}/its/path.
# Run: cmake -DSOURCE_DIR=<checkout> -P CheckListedSources.cmake
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# The words of a CMakeLists.txt without its comments, each between single spaces.
function(listed_words file out)
    file(READ "${file}" text)
    string(REGEX REPLACE "#[^\n]*" "" text "${text}")
    string(REGEX REPLACE "[ \t\r\n()\"]+" " " text " ${text} ")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE lists RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/CMakeLists.txt"
     "${SOURCE_DIR}/*/CMakeLists.txt")
list(FILTER lists EXCLUDE REGEX "^(build|\\.)")
set(everything "")
foreach(list_file IN LISTS lists)
    listed_words("${SOURCE_DIR}/${list_file}" words)
    string(APPEND everything "${words}")
    get_filename_component(folder "${list_file}" DIRECTORY)
    string(MAKE_C_IDENTIFIER "words_${folder}" key)
    set(${key} "${words}")
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.cpp"
     "${SOURCE_DIR}/tests/*.cpp")
set(missing "")
foreach(source IN LISTS sources)
    string(FIND "${everything}" " \${PROJECT_SOURCE_DIR}/${source} " at)
    set(named FALSE)
    if(at GREATER_EQUAL 0)
        set(named TRUE)
    endif()
    get_filename_component(folder "${source}" DIRECTORY)
    while(NOT named AND NOT folder STREQUAL "")
        string(MAKE_C_IDENTIFIER "words_${folder}" key)
        if(DEFINED ${key})
            file(RELATIVE_PATH relative "${SOURCE_DIR}/${folder}" "${SOURCE_DIR}/${source}")
            string(FIND "${${key}}" " ${relative} " at)
            if(at GREATER_EQUAL 0)
                set(named TRUE)
            endif()
        endif()
        get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
    if(NOT named)
        list(APPEND missing "${source}")
    endif()
endforeach()

if(missing)
    list(JOIN missing "\n  " shown)
    message(FATAL_ERROR "Sources named in no CMakeLists.txt:\n  ${shown}")
endif()
list(LENGTH sources count)
message(STATUS "All ${count} sources under src/ and tests/ are named in a CMakeLists.txt")
