#pragma once

// What the job service answers on its control socket.
//   status         one line per job: NAME, STATE, LAST START, LAST END, OUTCOME, RETURN CODES,
//                  NEXT FIRING, FILE and PROBLEM, separated by tabs ("-" for nothing); while
//                  a run is under way, LAST START is its start and LAST END "-"
//   start-job JOB  fires the job's immediate starts now
//   reload         looks at every folder again and loads every job again

#include "service/control_socket.h"
#include "service/served_job.h"

#include <string_view>

namespace ravelin {

class JobService;

ControlReply answerControl(JobService& service, std::string_view request);

// The state's word in the status lines: "waiting", "running", "failed".
std::string_view stateWord(ServedState state);

} // namespace ravelin
