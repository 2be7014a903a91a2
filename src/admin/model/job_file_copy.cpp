/*
 * Makes job files: names numbered into a pattern until no file of that name exists, new jobs from
 * the template, and copies of a job with the "ReadOnly" and "Demo" attributes of its root removed.
 * A copy parses the source, refuses any file whose root is not TASKPOOL, rebuilds the tree element
 * by element into a fresh document with the source's encoding, and then either turns it into text
 * or saves it to the target. Failures come back as FileResult values for the caller to show, and
 * running out of memory during a copy becomes such a result instead of an exception.
 */
#include "admin/model/job_file_copy.h"

#include "admin/model/folder_places.h"
#include "platform/cp1252.h"
#include "xml/xml_document.h"

#include <cstdio>
#include <memory>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

namespace ravelin {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool isMarkAttribute(std::string_view name) {
    return name == "ReadOnly" || name == "Demo";
}

// Marks are dropped only where the caller asks: copyTreeWithoutMarks passes true for the root
// alone, so a "Demo" attribute on a nested element is kept.
void copyAttributes(const XmlCtlElement& from, XmlCtlElement& to, bool dropMarks) {
    for (auto* attr = from.FirstAttribute(); attr; attr = attr->NextAttribute()) {
        if (!(dropMarks && isMarkAttribute(attr->name()))) {
            to.AddAttr(attr->name(), attr->value());
        }
    }
}

void copyNode(const XmlCtlElement& from, XmlCtlElement& to, bool dropMarks) {
    if (from.hasName()) {
        to.SetName(from.name());
    }
    if (from.hasText()) {
        to.SetText(from.text());
    }
    copyAttributes(from, to, dropMarks);
}

// Iterative, so that a deeply nested file cannot exhaust the stack.
void copyTreeWithoutMarks(const XmlCtlElement& source, XmlCtlElement& target) {
    copyNode(source, target, true);
    // Each pending pair is a source element whose children still need copying and its copy;
    // children are appended in sibling order to their parent's copy, so order within a parent
    // matches the source although parents are visited last-in first-out.
    std::vector<std::pair<const XmlCtlElement*, XmlCtlElement*>> pending{{&source, &target}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        for (auto* child = from->FirstChild(); child; child = child->NextSibling()) {
            // A child without a name is added without one, and its text and attributes are still
            // copied.
            XmlCtlElement& copy = child->hasName() ? to->AddChild(child->name()) : to->AddChild();
            copyNode(*child, copy, false);
            pending.emplace_back(child, &copy);
        }
    }
}

FileResult loadCleanCopy(const std::filesystem::path& source, XmlCtlDocument& copy) {
    XmlCtlDocument original;
    const XmlResult parsed = original.LoadFile(source);
    if (!parsed.ok()) {
        return xmlFailure(parsed.status, {cp1252FromPath(source), std::to_string(parsed.line),
                                          std::to_string(parsed.column)});
    }
    if (!original.Root().NameIs("TASKPOOL")) {
        // Status -1 with no message key: a file that is no job fails without a box, as callers
        // treat that case silently.
        return {-1, {}, {}};
    }
    // The copy keeps the source's declared encoding, so its text is written the same way as the
    // original.
    copy.setEncoding(original.encoding());
    copyTreeWithoutMarks(original.Root(), copy.Root());
    return {};
}

} // namespace

std::string formatNamePattern(std::string_view pattern, int number, std::string_view name) {
    std::string result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Example: "Kopie %d von %s" with 2 and "Plan" gives "Kopie 2 von Plan"; "%%" gives "%",
        // and a '%' before any other character or at the end is kept as it is.
        if (pattern[i] != '%' || (next != 'd' && next != 's' && next != '%')) {
            result += pattern[i];
            continue;
        }
        if (next == 'd') {
            result += std::to_string(number);
        } else if (next == 's') {
            result += name;
        } else {
            result += '%';
        }
        ++i;
    }
    return result;
}

std::string firstFreeJobName(const std::filesystem::path& directory, std::string_view pattern,
                             std::string_view name) {
    // Tries 1, 2, 3 and so on until the file is missing; an error while checking counts as
    // missing, so the loop ends there.
    for (int number = 1;; ++number) {
        std::string candidate = formatNamePattern(pattern, number, name);
        std::error_code error;
        if (!std::filesystem::exists(jobFilePath(directory, candidate), error)) {
            return candidate;
        }
    }
}

bool storableJobName(std::string_view name) {
    if (xmlIsBlank(name)) {
        return false;
    }
    for (const char c : name) {
        // Slashes, backslashes and control characters are refused so the name stays one file
        // inside the folder; a blank name was refused first.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

FileResult createNewJobFile(const std::filesystem::path& path) {
    // The same failure, naming the path, is returned whether the file cannot be opened or cannot
    // be completed.
    const FileResult failed{-1, "FileCreate", {cp1252FromPath(path)}};
    // "x": an existing file is never overwritten, even one that appeared a moment ago.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wbx"));
    if (!file) {
        return failed;
    }
    const bool written = std::fwrite(kNewJobTemplate.data(), 1, kNewJobTemplate.size(),
                                     file.get()) == kNewJobTemplate.size();
    // release hands the handle to this fclose so the closer does not close it again; a short write
    // or a failed close removes the partial file, so no broken job is left behind.
    if (!written || std::fclose(file.release()) != 0) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return failed;
    }
    return {};
}

FileResult cleanJobCopyText(const std::filesystem::path& source, std::string& text) {
    try {
        XmlCtlDocument copy;
        if (FileResult result = loadCleanCopy(source, copy); !result.ok()) {
            return result;
        }
        text = copy.toText();
        return {};
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

FileResult copyJobFileClean(const std::filesystem::path& source,
                            const std::filesystem::path& target) {
    try {
        XmlCtlDocument copy;
        if (FileResult result = loadCleanCopy(source, copy); !result.ok()) {
            return result;
        }
        // A negative status from SaveFile is a failure and is reported with the target's path.
        if (int status = copy.SaveFile(target); status < 0) {
            return xmlFailure(status, {cp1252FromPath(target)});
        }
        return {};
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

} // namespace ravelin
