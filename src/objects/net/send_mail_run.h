#pragma once

// The work of the send-mail action on its worker thread: the SMTP dialogue and the message.

#include "objects/net/action_send_mail.h"

#include <string>

namespace ravelin {

class WorkerContext;

// What a send needs of the object, copied when the worker starts.
struct SendMailJob {
    SendMailSettings settings;
    std::string qualifier;
    bool clearVars = false;
    bool createVars = true;
};

// Sends the mail and leaves the return code and the results in the worker's variables.
void runSendMail(const SendMailJob& job, WorkerContext& context);

} // namespace ravelin
