/*
 * Requests a reboot over a new system bus connection during Start, and turns the optional bus
 * error into a log line and a return code.
 */
#include "objects/system/action_boot.h"

#include "core/result_writer.h"
#include "core/varlist.h"
#include "platform/cp1252.h"
#include "platform/system_bus.h"

namespace ravelin {

void ACTION_BOOT::Start(VARLIST& variables) {
    ACTION::Start(variables);
    SystemBus bus;
    const std::optional<BusError> failure = bus.requestReboot();
    if (failure) {
        // The bus error text is converted from UTF-8 to CP1252 before it goes into the log line.
        log(3, "BootFailed", &variables, {utf8ToCp1252(failure->text)});
    } else {
        log(2, "BootRequested", &variables);
    }
    ResultWriter(variables, {qualifier(), clearVars(), createVars()},
                 failure ? returncode::kError : returncode::kOk);
}

} // namespace ravelin
