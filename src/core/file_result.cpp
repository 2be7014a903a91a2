/*
 * Builds FileResult failures from status codes of the XML library and shows a failure that has a
 * key as an error box through the user interface, returning whether the result succeeded.
 */
#include "core/file_result.h"

#include "core/user_interface.h"
#include "xml/xml_status.h"

namespace ravelin {

FileResult xmlFailure(int status, std::vector<std::string> params) {
    return {status, std::string(xmlStatusKey(status)), std::move(params)};
}

FileResult outOfMemory() {
    return xmlFailure(xmlstatus::kAllocMemory);
}

bool showFailure(const FileResult& result, UserInterface& ui) {
    if (!result.ok() && !result.key.empty()) {
        ui.errorBox(BoxKind::Error, result.key, result.params);
    }
    return result.ok();
}

} // namespace ravelin
