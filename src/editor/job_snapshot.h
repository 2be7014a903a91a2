#pragma once

// Whole-job copies for the undo history. Objects travel through their element form (the one
// form every kind can both write and read), but links are re-joined by position rather than by
// object name: that keeps the copy exact for jobs with clashing names and avoids a name search
// per link, which dominates the time on large jobs.

#include <memory>

namespace ravelin {

class TASKPOOL;

// A new job (same kind table) holding a copy of job's settings, modified flag, objects with
// their selection, and links with their active and selection flags, in the same order. The
// caller owns the result. Throws std::bad_alloc when memory runs out.
std::unique_ptr<TASKPOOL> copyOfJob(const TASKPOOL& job);

// True when both jobs have as many objects and links and every object has the same Select and
// every link the same selection flag, position by position.
bool sameSelection(const TASKPOOL& a, const TASKPOOL& b);

} // namespace ravelin
