/*
 * Converts a job to and from its XML tree and builds the load, save, paste, copy and clipboard
 * operations on that conversion. Writing puts the job's properties on the root element, one
 * element per object under OBJECTS and one LINK per link under LINKS. Reading clears the job, sets
 * properties by name, creates objects from their tags and resolves links through an index of
 * object names and then plug ids. Loading and copying read into a separate TASKPOOL and swap it
 * in, while pasting moves the objects it read into the target. Every operation that returns a
 * FileResult turns std::bad_alloc into the AllocMemory failure.
 */
#include "core/job_file.h"

#include "core/object_names.h"
#include "core/taskpool.h"
#include "platform/cp1252.h"
#include "xml/xml_document.h"

#include <new>
#include <unordered_map>

namespace ravelin {

namespace {

// The root name is set on write and checked on load and on paste.
constexpr std::string_view kRootName = "TASKPOOL";

// Every entry of the property table is written, a missing value as empty text, cut to
// kMaxPlugPropertyText; each entry's storage chooses between a child element and an attribute.
void writeJobProperties(const TASKPOOL& job, XmlCtlElement& element) {
    for (const PropertyEntry& entry : TASKPOOL::properties()) {
        std::string value = job.GetProperty(entry.id).value_or("");
        std::string_view cut = cutText(value, kMaxPlugPropertyText);
        if (entry.storage == PropertyStorage::ChildElement) {
            element.AddChildText(entry.name, cut);
        } else {
            element.AddAttr(entry.name, cut);
        }
    }
}

// Link ends are stored as object names and plug ids, which readLinks resolves back through
// objectsByName and findPlug.
void writeLink(const LINK& link, XmlCtlElement& links) {
    XmlCtlElement& element = links.AddChild("LINK");
    element.AddAttr("FromObject", link.fromObject().name());
    element.AddAttrInt("FromPlug", link.from().id());
    element.AddAttr("ToObject", link.toObject().name());
    element.AddAttrInt("ToPlug", link.to().id());
    element.AddAttrInt("Active", link.active() ? 1 : 0);
}

// Attributes and child elements are both passed on by name, so a property is read whichever
// storage form the file used.
void readJobProperties(TASKPOOL& job, const XmlCtlElement& element) {
    for (auto* attr = element.FirstAttribute(); attr; attr = attr->NextAttribute()) {
        job.SetPropertyByName(attr->name(), attr->value());
    }
    for (auto* child = element.FirstChild(); child; child = child->NextSibling()) {
        job.SetPropertyByName(child->name(), child->text());
    }
}

// Each child's tag chooses the kind, and tags that createObject cannot make are skipped. An object
// reads its own element before it joins the job.
void readObjects(TASKPOOL& job, const XmlCtlElement& objects) {
    for (auto* child = objects.FirstChild(); child; child = child->NextSibling()) {
        std::unique_ptr<OBJECT> object = job.createObject(child->name());
        if (!object) {
            continue; // a kind this program does not know
        }
        object->ReadXml(*child);
        job.appendObject(std::move(object));
    }
}

// The job's objects by name, the first in job order for each name, as TASKPOOL::findObject
// finds them; one search of the whole job per link would make loading quadratic.
using ObjectsByName = std::unordered_map<std::string, OBJECT*>;

// Keys pass through objectNameKey, as linkEnd's lookups do, and emplace leaves the first entry in
// place when a key repeats.
ObjectsByName objectsByName(const TASKPOOL& job) {
    ObjectsByName index;
    index.reserve(job.objectCount());
    for (const auto& object : job.objects()) {
        index.emplace(objectNameKey(object->name()), object.get());
    }
    return index;
}

// The object a link end names, or null for a blank or unknown name.
OBJECT* linkEnd(const ObjectsByName& objects, const XmlCtlElement& link, std::string_view attr) {
    const std::string name = link.AttrText(attr, {}, kMaxNameLength);
    if (xmlIsBlank(name)) {
        return nullptr;
    }
    const auto found = objects.find(objectNameKey(name));
    return found == objects.end() ? nullptr : found->second;
}

void readLinks(TASKPOOL& job, const XmlCtlElement& links) {
    // Built once, after readObjects has added every object, so that each link costs one lookup per
    // end.
    const ObjectsByName objects = objectsByName(job);
    for (auto* child = links.FirstChild(); child; child = child->NextSibling()) {
        OBJECT* fromObject = linkEnd(objects, *child, "FromObject");
        OBJECT* toObject = linkEnd(objects, *child, "ToObject");
        if (!fromObject || !toObject) {
            continue;
        }
        // A missing plug attribute reads as id 0. A plug id that the object does not have drops
        // the link, just as an unknown object name does.
        PLUG* from = fromObject->findPlug(child->AttrInt("FromPlug", 0));
        PLUG* to = toObject->findPlug(child->AttrInt("ToPlug", 0));
        if (!from || !to) {
            continue;
        }
        // Active defaults to 1, so a link written without the attribute loads as active.
        job.addLink(*from, *to).setActive(child->AttrInt("Active", 1) != 0);
    }
}

} // namespace

void writeJobElement(const TASKPOOL& job, XmlCtlElement& element, bool selectedOnly) {
    element.SetName(kRootName);
    writeJobProperties(job, element);
    XmlCtlElement& objects = element.AddChild("OBJECTS");
    for (const auto& object : job.objects()) {
        // With selectedOnly, only objects that have no selection are left out; the properties and
        // the OBJECTS and LINKS children are written either way.
        if (selectedOnly && object->selection() == kSelectNone) {
            continue;
        }
        object->WriteXml(objects.AddChild());
    }
    XmlCtlElement& links = element.AddChild("LINKS");
    for (const auto& link : job.links()) {
        // Links are filtered by their own selection flag alone; a written link whose object was
        // left out is dropped again by readLinks when the tree is read.
        if (!selectedOnly || link->selected()) {
            writeLink(*link, links);
        }
    }
}

void readJobElement(TASKPOOL& job, const XmlCtlElement& element) {
    // The objects and links read below replace what the job held rather than adding to it.
    job.clear();
    readJobProperties(job, element);
    if (const XmlCtlElement* objects = element.FindChild("OBJECTS")) {
        readObjects(job, *objects);
    }
    if (const XmlCtlElement* links = element.FindChild("LINKS")) {
        readLinks(job, *links);
    }
}

FileResult loadJobFile(TASKPOOL& job, const std::filesystem::path& path) {
    try {
        // The path text is made before parsing, so every failure can name the path among the box
        // parameters.
        std::string pathText = cp1252FromPath(path);
        XmlCtlDocument document;
        XmlResult parsed = document.LoadFile(path);
        if (!parsed.ok()) {
            return xmlFailure(parsed.status, {pathText, std::to_string(parsed.line),
                                              std::to_string(parsed.column)});
        }
        if (!document.Root().NameIs(kRootName)) {
            return {-1, "BadRootNode", {pathText, std::string(kRootName)}};
        }
        // The fresh job uses the same kind table and starts with the job's properties, so settings
        // that the file lacks keep their values. The job itself changes only at swapContent, after
        // all reading has finished.
        TASKPOOL fresh(job.kinds());
        fresh.copyPropertiesFrom(job);
        readJobElement(fresh, document.Root());
        // Only real changes should make the job worth writing back.
        fresh.setModified(false);
        job.swapContent(fresh);
        return {};
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

FileResult saveJobFile(const TASKPOOL& job, const std::filesystem::path& path, bool selectedOnly) {
    try {
        std::string pathText = cp1252FromPath(path);
        XmlCtlDocument document;
        writeJobElement(job, document.Root(), selectedOnly);
        // Only a negative status from SaveFile counts as a failure; it is reported with the
        // library's key and the path.
        if (int status = document.SaveFile(path); status < 0) {
            return xmlFailure(status, {pathText});
        }
        return {};
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

FileResult pasteJobText(TASKPOOL& job, std::string_view text) {
    try {
        XmlCtlDocument document;
        if (!document.ParseText(text).ok() || !document.Root().NameIs(kRootName)) {
            // The empty key makes the failure silent for showFailure.
            return {-1, {}, {}}; // not job text: nothing to paste
        }
        TASKPOOL pasted(job.kinds());
        readJobElement(pasted, document.Root());
        // Links were resolved among the pasted objects, so renaming cannot break them.
        std::vector<std::unique_ptr<LINK>> links = pasted.releaseLinks();
        // Each pasted object is appended to job and selected, and then takes the name that
        // names.claim returns for its current name.
        UniqueNames names(job, nullptr);
        for (auto& item : pasted.releaseObjects()) {
            OBJECT& object = job.appendObject(std::move(item));
            object.markSelected();
            object.setName(names.claim(object.name()));
        }
        for (auto& link : links) {
            job.appendLink(std::move(link));
        }
        return {};
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

FileResult copyJob(TASKPOOL& target, const TASKPOOL& source) {
    try {
        XmlCtlDocument document;
        writeJobElement(source, document.Root(), false);
        TASKPOOL fresh(target.kinds());
        fresh.copyPropertiesFrom(target);
        // The copy takes over target's modified flag, where loadJobFile clears the flag.
        fresh.setModified(target.modified());
        readJobElement(fresh, document.Root());
        target.swapContent(fresh);
        return {};
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

std::string jobText(const TASKPOOL& job, bool selectedOnly) {
    // This function has no try block, so std::bad_alloc reaches the caller.
    XmlCtlDocument document;
    writeJobElement(job, document.Root(), selectedOnly);
    return document.toText();
}

} // namespace ravelin
