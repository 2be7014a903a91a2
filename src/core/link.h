#pragma once

#include "core/plug.h"

namespace ravelin {

// A link from an output plug of one object to an input plug of another. The plugs (and through
// them the objects) outlive the link: the job removes every link of an object before the object.
class LINK {
public:
    LINK(PLUG& from, PLUG& to) : m_from(&from), m_to(&to) {}
    LINK(const LINK&) = delete;
    LINK& operator=(const LINK&) = delete;

    PLUG& from() const { return *m_from; }
    PLUG& to() const { return *m_to; }
    OBJECT& fromObject() const { return m_from->owner(); }
    OBJECT& toObject() const { return m_to->owner(); }
    // True when either end belongs to the object.
    bool touches(const OBJECT& object) const {
        return &m_from->owner() == &object || &m_to->owner() == &object;
    }

    bool active() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    // Editor selection; never stored in the job file.
    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

private:
    PLUG* m_from;
    PLUG* m_to;
    bool m_active = true;
    bool m_selected = false;
};

} // namespace ravelin
