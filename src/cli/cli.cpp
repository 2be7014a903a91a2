#include "cli.h"

namespace ravelin {

int runCli(int, char**) { return 0; }

} // namespace ravelin
