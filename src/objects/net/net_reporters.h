#pragma once

// How the network actions' connections reach people: from a worker thread through its
// WorkerContext, from the engine's thread through the object and its run.

#include "objects/net/net_connection.h"

#include <string>
#include <string_view>

namespace ravelin {

class OBJECT;
class VARLIST;
class WorkerContext;
struct RunContext;

class WorkerNetReporter final : public NetReporter {
public:
    explicit WorkerNetReporter(WorkerContext& context) : m_context(context) {}
    void errorBox(std::string_view key, const std::vector<std::string>& params) override;
    void line(int level, std::string_view key, const std::vector<std::string>& params) override;
    bool tracing() const override;

private:
    WorkerContext& m_context;
};

class ObjectNetReporter final : public NetReporter {
public:
    // The store is the token's, for lines that show variables; may be null.
    ObjectNetReporter(const OBJECT& object, const VARLIST* store)
        : m_object(object), m_store(store) {}
    void errorBox(std::string_view key, const std::vector<std::string>& params) override;
    void line(int level, std::string_view key, const std::vector<std::string>& params) override;
    bool tracing() const override;

private:
    const OBJECT& m_object;
    const VARLIST* m_store;
};

// A machine-wide setting of the run (sub-key and name as in the settings store); empty when
// the run has no settings store or the value is missing.
std::string machineSetting(const RunContext& run, std::string_view subKey, std::string_view name);

// Whether logins may go over an unencrypted connection to another machine: the machine
// setting "Mailserver/AllowPlainAuth" is 1.
bool plainLoginAllowed(const RunContext& run);

} // namespace ravelin
