/*
 * Opens, writes and closes an object's protocol file. Opening expands the path setting against the
 * run's variables, or before a start against an empty store over the globals, and reports how it
 * went. Each written line is a catalogue text behind a local-time stamp from the job's clock.
 */
#include "core/catalogue.h"
#include "core/date_text.h"
#include "core/global_variables.h"
#include "core/object.h"
#include "core/path_setting.h"
#include "core/protocol_file.h"
#include "core/taskpool.h"
#include "platform/cp1252.h"
#include "xml/xml_document.h"

namespace ravelin {

namespace {

// The store references in the path resolve against: the run variables, or, before the object
// was started, an empty store that still sees the global variables.
ExpandedPath expandedProtocolPath(const OBJECT& object) {
    if (const VARLIST* variables = object.runVariables()) {
        return expandPathSetting(object.protocolFile(), *variables);
    }
    const RunContext* run = object.job().runContext();
    const VARLIST empty(run ? &run->globals : nullptr);
    return expandPathSetting(object.protocolFile(), empty);
}

} // namespace

OBJECT::ProtocolOpening OBJECT::openProtocolFile() {
    // Closing first means a reopen, a refusal or a failure never leaves the previous file open.
    closeProtocolFile();
    // A blank setting means no protocol at all and is not logged.
    if (xmlIsBlank(m_protocolFile)) {
        return ProtocolOpening::None;
    }
    const ExpandedPath expanded = expandedProtocolPath(*this);
    if (!expanded.ok()) {
        log(3, expanded.refusalKey(), nullptr, expanded.refusalParams());
        return ProtocolOpening::Refused;
    }
    std::error_code error;
    m_protocol = ProtocolFile::create(pathFromCp1252(expanded.path), error);
    if (!m_protocol) {
        log(3, "ProtocolFileCreateFailed", nullptr, {expanded.path});
        return ProtocolOpening::Failed;
    }
    log(4, "ProtocolFileCreated", nullptr, {expanded.path});
    return ProtocolOpening::Opened;
}

void OBJECT::writeProtocolLine(std::string_view key, const std::vector<std::string>& params) {
    // Writing with no file open does nothing, so callers need not check first.
    if (!m_protocol) {
        return;
    }
    if (xmlIsBlank(key)) {
        m_protocol->writeEmptyLine();
        return;
    }
    const RunContext* run = job().runContext();
    // Without a run context a default Catalogue supplies the text, so lines can still be written
    // outside a run.
    const std::string text = run ? run->catalogue.runInfo(key, params, kMaxProtocolText + 1)
                                 : Catalogue().runInfo(key, params, kMaxProtocolText + 1);
    m_protocol->writeLine(formatTime(job().clock().localNow()), text);
}

void OBJECT::closeProtocolFile() {
    m_protocol.reset();
}

} // namespace ravelin
