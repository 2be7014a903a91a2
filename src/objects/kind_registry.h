#pragma once

#include "core/kind_table.h"

namespace ravelin {

// Every object kind this program can create, sorted by tag. Static; lives for the whole program.
const KindTable& standardKinds();

} // namespace ravelin
