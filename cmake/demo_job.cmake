# Makes one of the desktop's sample jobs from an example job: the root is marked Demo="1", so
# that the administration shows the job as a sample and keeps it unchanged, and where NAME is
# given the job takes that name. Every other byte stays as in the example.
#
#   cmake -DSOURCE=<example.atp> -DTARGET=<sample.atp> [-DNAME=<name>] -P demo_job.cmake

# Reading drops the carriage returns; a saved job ends every line with CR LF, so they are put
# back, and the size check refuses any file that is not in that form.
file(READ "${SOURCE}" text)
string(REPLACE "\n" "\r\n" text "${text}")
string(LENGTH "${text}" length)
file(SIZE "${SOURCE}" size)
if(NOT length EQUAL size)
    message(FATAL_ERROR "${SOURCE}: not a saved job (every line must end with CR LF)")
endif()

string(REGEX MATCH "<TASKPOOL Demo=\"0\" Name=\"[^\"]*\"" root "${text}")
if(NOT root)
    message(FATAL_ERROR "${SOURCE}: the job's root must start with Demo=\"0\" and its Name")
endif()
if(NOT DEFINED NAME)
    string(REGEX REPLACE "^.* Name=\"([^\"]*)\"$" "\\1" NAME "${root}")
endif()
string(REPLACE "${root}" "<TASKPOOL Demo=\"1\" Name=\"${NAME}\"" text "${text}")
file(WRITE "${TARGET}" "${text}")
