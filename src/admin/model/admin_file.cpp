/*
 * Reads and writes the administration XML. Loading parses the file, checks the root, and builds
 * both farm lists into a fresh value that replaces the caller's content only at the very end.
 * Saving and adminFileText share writeContent, which always writes both farms, even empty ones, in
 * the order of the content vectors, so a saved file reads back to the same lists. An allocation
 * failure during loading or saving becomes the outOfMemory result instead of an exception.
 */
#include "admin/model/admin_file.h"

#include "platform/cp1252.h"
#include "xml/xml_document.h"

#include <new>

namespace ravelin {

namespace {

constexpr std::string_view kRootName = "AUTOMATION";

// A null farm, meaning the tag was absent, yields an empty list. Each SERVER's Name is read with
// kMaxServerName as its limit, the same limit renameServer cuts to.
std::vector<ServerEntry> readServers(const XmlCtlElement* farm) {
    std::vector<ServerEntry> servers;
    for (auto* child = farm ? farm->FirstChild() : nullptr; child; child = child->NextSibling()) {
        if (child->NameIs("SERVER")) {
            servers.push_back({child->AttrText("Name", {}, kMaxServerName)});
        }
    }
    return servers;
}

std::vector<FolderEntry> readFolders(const XmlCtlElement* farm) {
    std::vector<FolderEntry> folders;
    for (auto* child = farm ? farm->FirstChild() : nullptr; child; child = child->NextSibling()) {
        if (child->NameIs("FOLDER")) {
            folders.push_back({child->AttrText("Path", {}, kMaxFolderPath),
                               child->AttrText("FolderType", {}, kMaxFolderType)});
        }
    }
    return folders;
}

// Children are written in vector order, which keeps the tree order across a save and load.
void writeContent(const AdminFileContent& content, XmlCtlElement& root) {
    root.SetName(kRootName);
    XmlCtlElement& servers = root.AddChild("SERVERFARM");
    for (const ServerEntry& server : content.servers) {
        servers.AddChild("SERVER").AddAttr("Name", server.name);
    }
    XmlCtlElement& folders = root.AddChild("FILEFARM");
    for (const FolderEntry& folder : content.folders) {
        XmlCtlElement& element = folders.AddChild("FOLDER");
        element.AddAttr("Path", folder.path);
        element.AddAttr("FolderType", folder.folderType);
    }
}

} // namespace

FileResult loadAdminFile(AdminFileContent& content, const std::filesystem::path& path) {
    try {
        // The path text is made before parsing, so that every failure below can name the file.
        const std::string pathText = cp1252FromPath(path);
        XmlCtlDocument document;
        const XmlResult parsed = document.LoadFile(path);
        if (!parsed.ok()) {
            return xmlFailure(parsed.status, {pathText, std::to_string(parsed.line),
                                              std::to_string(parsed.column)});
        }
        const XmlCtlElement& root = document.Root();
        if (!root.NameIs(kRootName)) {
            return {-1, "BadRootNode", {pathText, std::string(kRootName)}};
        }
        // Both lists are built before either is moved in, so content never ends up with one new
        // list and one old one.
        AdminFileContent fresh{readServers(root.FindChild("SERVERFARM")),
                               readFolders(root.FindChild("FILEFARM"))};
        content = std::move(fresh);
        return {};
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

FileResult saveAdminFile(const AdminFileContent& content, const std::filesystem::path& path) {
    try {
        XmlCtlDocument document;
        writeContent(content, document.Root());
        if (int status = document.SaveFile(path); status < 0) {
            return xmlFailure(status, {cp1252FromPath(path)});
        }
        return {};
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

std::string adminFileText(const AdminFileContent& content) {
    XmlCtlDocument document;
    writeContent(content, document.Root());
    return document.toText();
}

} // namespace ravelin
