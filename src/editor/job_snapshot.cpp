/*
 * Whole-job copies for the undo history, and a position-by-position comparison of selections.
 * copyOfJob copies the settings, then each object by writing it to an XML element and reading that
 * element into a new object of the same kind. It then rebuilds the links from object positions and
 * plug indices, and finally copies the modified flag. Links can be matched by position because
 * copyObjects appends the twins in the original order.
 */
#include "editor/job_snapshot.h"

#include "core/taskpool.h"
#include "xml/xml_document.h"

#include <cassert>
#include <cstddef>
#include <unordered_map>

namespace ravelin {

namespace {

// The position of a plug among its owner's plugs.
std::size_t plugIndex(const PLUG& plug) {
    // A linear search whose result is plugs.size() when the plug is not found, which twinOf treats
    // as having no twin.
    const auto& plugs = plug.owner().plugs();
    for (std::size_t i = 0; i < plugs.size(); ++i) {
        if (plugs[i].get() == &plug) {
            return i;
        }
    }
    return plugs.size();
}

void copyObjects(const TASKPOOL& job, TASKPOOL& copy) {
    XmlCtlDocument document;
    for (const auto& object : job.objects()) {
        XmlCtlElement& element = document.Root().AddChild();
        // The same kind table made the object, so it makes the twin too.
        std::unique_ptr<OBJECT> twin = copy.createObject(object->kind().kind);
        // Only checked in debug builds.
        assert(twin);
        object->WriteXml(element);
        twin->ReadXml(element);
        // Appending in order keeps object i of job and object i of copy as twins, which copyLinks
        // relies on.
        copy.appendObject(std::move(twin));
    }
}

void copyLinks(const TASKPOOL& job, TASKPOOL& copy) {
    // Built once, so each link end finds its object's position without searching the list.
    std::unordered_map<const OBJECT*, std::size_t> indexOf;
    indexOf.reserve(job.objectCount());
    for (std::size_t i = 0; i < job.objectCount(); ++i) {
        indexOf.emplace(job.objects()[i].get(), i);
    }
    auto twinOf = [&](const PLUG& plug) -> PLUG* {
        // at throws std::out_of_range when the plug's owner is not an object of job.
        const OBJECT& twin = *copy.objects()[indexOf.at(&plug.owner())];
        const std::size_t index = plugIndex(plug);
        // A twin with fewer plugs yields null, and the link is skipped.
        return index < twin.plugs().size() ? twin.plugs()[index].get() : nullptr;
    };
    for (const auto& link : job.links()) {
        PLUG* from = twinOf(link->from());
        PLUG* to = twinOf(link->to());
        if (!from || !to) {
            continue; // a kind that rebuilt its plugs differently; the reader drops such links too
        }
        LINK& twin = copy.addLink(*from, *to);
        twin.setActive(link->active());
        // Copying the selected flag keeps sameSelection true between a job and its copy.
        twin.setSelected(link->selected());
    }
}

} // namespace

std::unique_ptr<TASKPOOL> copyOfJob(const TASKPOOL& job) {
    auto copy = std::make_unique<TASKPOOL>(job.kinds());
    copy->copyPropertiesFrom(job);
    copyObjects(job, *copy);
    copyLinks(job, *copy);
    // Set after the additions, so the copy ends with job's flag whatever adding objects and links
    // did to it.
    copy->setModified(job.modified());
    return copy;
}

bool sameSelection(const TASKPOOL& a, const TASKPOOL& b) {
    // Different counts return early, which also keeps the indexing below in range for both jobs.
    if (a.objectCount() != b.objectCount() || a.links().size() != b.links().size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.objectCount(); ++i) {
        if (a.objects()[i]->selection() != b.objects()[i]->selection()) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.links().size(); ++i) {
        if (a.links()[i]->selected() != b.links()[i]->selected()) {
            return false;
        }
    }
    return true;
}

} // namespace ravelin
