#include "core/catalogue.h"
#include "core/date_text.h"
#include "core/global_variables.h"
#include "core/object.h"
#include "core/protocol_file.h"
#include "core/taskpool.h"
#include "platform/cp1252.h"
#include "xml/xml_document.h"

namespace ravelin {

namespace {

// The store references in the path resolve against: the run variables, or, before the object
// was started, an empty store that still sees the global variables.
std::string expandedProtocolPath(const OBJECT& object) {
    if (const VARLIST* variables = object.runVariables()) {
        return protocolPath(object.protocolFile(), *variables);
    }
    const RunContext* run = object.job().runContext();
    const VARLIST empty(run ? &run->globals : nullptr);
    return protocolPath(object.protocolFile(), empty);
}

} // namespace

bool OBJECT::openProtocolFile() {
    closeProtocolFile();
    if (xmlIsBlank(m_protocolFile)) {
        return false;
    }
    const std::string path = expandedProtocolPath(*this);
    std::error_code error;
    m_protocol = ProtocolFile::create(pathFromCp1252(path), error);
    if (m_protocol) {
        log(4, "ProtocolFileCreated", nullptr, {path});
    } else {
        log(3, "ProtocolFileCreateFailed", nullptr, {path});
    }
    return m_protocol != nullptr;
}

void OBJECT::writeProtocolLine(std::string_view key, const std::vector<std::string>& params) {
    if (!m_protocol) {
        return;
    }
    if (xmlIsBlank(key)) {
        m_protocol->writeEmptyLine();
        return;
    }
    const RunContext* run = job().runContext();
    const std::string text = run ? run->catalogue.runInfo(key, params, kMaxProtocolText + 1)
                                 : Catalogue().runInfo(key, params, kMaxProtocolText + 1);
    m_protocol->writeLine(formatTime(job().clock().localNow()), text);
}

void OBJECT::closeProtocolFile() {
    m_protocol.reset();
}

} // namespace ravelin
