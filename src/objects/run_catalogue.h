#pragma once

// The catalogue of the running job, for kinds that write texts of it into result variables.

namespace ravelin {

class Catalogue;
class OBJECT;

// The catalogue of the run object's job is attached to, or an empty one (every key reads as
// itself) outside a run. The result lives at least as long as the attachment.
const Catalogue& runCatalogue(const OBJECT& object);

} // namespace ravelin
