# Makes one of the desktop's sample jobs from an example job: the root is marked Demo="1", so
# that the administration shows the job as a sample and keeps it unchanged, and where TEXTS
# names a text table the job's name and texts are put into that table's language. Every other byte stays
# as in the example. With PLAIN set, SOURCE is any text (an expectation of the example's run)
# and only the table is applied, so that it names the objects as the sample does.
#
#   cmake -DSOURCE=<example.atp> -DTARGET=<sample.atp> [-DTEXTS=<table>] [-DPLAIN=1]
#         -P demo_job.cmake
#
# A table line holds a text of the example, a tab, and the text that replaces it; lines that are
# empty or start with # are skipped. The table is UTF-8; the job is 8-bit, so the table's
# Latin-1 letters (umlauts, sharp s) are turned into single bytes before they are looked for.
# A text the example does not hold fails the build: a stale table would leave texts unchanged.

# Applies the table TEXTS to the variable named by text_variable.
function(apply_text_table text_variable)
    set(text "${${text_variable}}")
    file(READ "${TEXTS}" table)
    # Latin-1 letters from their two UTF-8 bytes (C2 or C3, then a continuation byte).
    foreach(code RANGE 160 255)
        if(code LESS 192)
            string(ASCII 194 ${code} utf8)
        else()
            math(EXPR continuation "${code} - 64")
            string(ASCII 195 ${continuation} utf8)
        endif()
        string(ASCII ${code} latin1)
        string(REPLACE "${utf8}" "${latin1}" table "${table}")
    endforeach()
    # Semicolons would split the lines as a list; they travel as a control byte meanwhile.
    string(ASCII 1 semicolon)
    string(REPLACE ";" "${semicolon}" table "${table}")
    string(REPLACE "\n" ";" lines "${table}")
    foreach(line IN LISTS lines)
        string(REPLACE "${semicolon}" ";" line "${line}")
        string(REPLACE "\r" "" line "${line}")
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        string(FIND "${line}" "\t" tab)
        if(tab LESS 1)
            message(FATAL_ERROR "${TEXTS}: not \"text<TAB>replacement\": ${line}")
        endif()
        string(SUBSTRING "${line}" 0 ${tab} from)
        math(EXPR after "${tab} + 1")
        string(SUBSTRING "${line}" ${after} -1 to)
        if(NOT PLAIN)
            string(FIND "${text}" "${from}" found)
            if(found EQUAL -1)
                message(FATAL_ERROR "${TEXTS}: ${SOURCE} does not hold \"${from}\"")
            endif()
        endif()
        string(REPLACE "${from}" "${to}" text "${text}")
    endforeach()
    set(${text_variable} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${SOURCE}" text)
if(PLAIN)
    if(DEFINED TEXTS)
        apply_text_table(text)
    endif()
    file(WRITE "${TARGET}" "${text}")
    return()
endif()

# Reading drops the carriage returns; a saved job ends every line with CR LF, so they are put
# back, and the size check refuses any file that is not in that form.
string(REPLACE "\n" "\r\n" text "${text}")
string(LENGTH "${text}" length)
file(SIZE "${SOURCE}" size)
if(NOT length EQUAL size)
    message(FATAL_ERROR "${SOURCE}: not a saved job (every line must end with CR LF)")
endif()

if(NOT text MATCHES "<TASKPOOL Demo=\"0\" Name=\"[^\"]*\"")
    message(FATAL_ERROR "${SOURCE}: the job's root must start with Demo=\"0\" and its Name")
endif()
string(REPLACE "<TASKPOOL Demo=\"0\"" "<TASKPOOL Demo=\"1\"" text "${text}")
if(DEFINED TEXTS)
    apply_text_table(text)
endif()
file(WRITE "${TARGET}" "${text}")
