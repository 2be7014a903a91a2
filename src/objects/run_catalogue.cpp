/*
 * Returns the catalogue of the run that the object's job is attached to, or a shared static empty
 * catalogue outside a run.
 */
#include "objects/run_catalogue.h"

#include "core/catalogue.h"
#include "core/object.h"
#include "core/run_context.h"
#include "core/taskpool.h"

namespace ravelin {

const Catalogue& runCatalogue(const OBJECT& object) {
    static const Catalogue kEmpty;
    const RunContext* run = object.job().runContext();
    return run != nullptr ? run->catalogue : kEmpty;
}

} // namespace ravelin
