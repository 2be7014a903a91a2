/*
 * Leaves an object's outcome in a token's store. The constructor may empty the store and always
 * sets the return code. Each setter then forwards to the matching VARLIST call under the
 * qualifier, but only when createVars is set. The options are copied, yet the qualifier stays a
 * view, so its text must stay alive.
 */
#include "core/result_writer.h"

namespace ravelin {

ResultWriter::ResultWriter(VARLIST& store, const ResultOptions& options, int returnCode)
    : m_store(store), m_options(options) {
    // Clearing comes before the return code is set, so a cleared store still holds the code.
    if (m_options.clearVars) {
        m_store.clear();
    }
    m_store.setReturnCode(returnCode);
}

void ResultWriter::setText(std::string_view name, std::string_view text) {
    if (m_options.createVars) {
        m_store.setTextOfResult(m_options.qualifier, name, text);
    }
}

void ResultWriter::setExpandedText(std::string_view name, std::string_view text) {
    if (m_options.createVars) {
        m_store.setExpandedTextOfResult(m_options.qualifier, name, text);
    }
}

void ResultWriter::setBytes(std::string_view name, std::string_view bytes) {
    if (m_options.createVars) {
        m_store.setBytesOfResult(m_options.qualifier, name, bytes);
    }
}

void ResultWriter::setInteger(std::string_view name, std::int32_t value) {
    if (m_options.createVars) {
        m_store.setIntegerOfResult(m_options.qualifier, name, value);
    }
}

void ResultWriter::setDouble(std::string_view name, double value) {
    if (m_options.createVars) {
        m_store.setDoubleOfResult(m_options.qualifier, name, value);
    }
}

} // namespace ravelin
