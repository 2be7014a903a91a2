/*
 * Reads a folder's parameter file into the Par store. loadParameterFile builds the path, parses
 * the XML and hands the root to readParameters. readParameters collects the variables in a list
 * that sees the globals, and the store then takes a copy of that list.
 */
#include "core/parameter_file.h"

#include "core/global_variables.h"
#include "platform/cp1252.h"
#include "xml/xml_document.h"

#include <filesystem>
#include <system_error>

namespace ravelin {

namespace {

VARLIST readParameters(const XmlCtlElement& root, GlobalVariables& globals) {
    VARLIST parameters(&globals);
    for (const XmlCtlElement* child = root.FirstChild(); child != nullptr;
         child = child->NextSibling()) {
        const std::string name = child->AttrText("name", {}, kMaxParameterName);
        if (xmlIsBlank(name)) {
            continue;
        }
        std::string fullName = "Par." + name;
        // AttrText already allows 99 characters, so the prefix can push a name past the limit: a
        // 99-character name keeps "Par." and its first 95.
        fullName.resize(std::min(fullName.size(), kMaxParameterName));
        VARIABLE variable(std::move(fullName));
        variable.setText(child->text().substr(0, kMaxParameterValue));
        parameters.append(std::move(variable));
    }
    return parameters;
}

} // namespace

std::string parameterFilePath(std::string_view folder) {
    std::string path(folder);
    // An empty folder gives the bare file name; "jobs" and "jobs/" both give
    // "jobs/parameters.xml".
    if (!path.empty() && path.back() != '/' && path.back() != '\\') {
        path += '/';
    }
    path += kParameterFileName;
    return path;
}

FileResult loadParameterFile(GlobalVariables& globals, const std::filesystem::path& folder) {
    // Cleared first, so every return below, error or not, leaves no parameters from an earlier
    // folder.
    globals.par().clear();
    if (xmlIsBlank(folder.native())) {
        return {};
    }
    const std::filesystem::path fsPath = parameterFilePath(folder.native());
    const std::string path = cp1252FromPath(fsPath);
    std::error_code error;
    // The error_code form keeps a failing check from throwing; such a failure counts as no file.
    if (!std::filesystem::exists(fsPath, error)) {
        return {};
    }
    XmlCtlDocument document;
    const XmlResult result = document.LoadFile(fsPath);
    if (!result.ok()) {
        return xmlFailure(result.status,
                          {path, std::to_string(result.line), std::to_string(result.column)});
    }
    globals.par().copyFrom(readParameters(document.Root(), globals));
    return {};
}

} // namespace ravelin
