/*
 * Implements a plug's property table, its side and position changes and its file text readers. A
 * change that alters the plug tells the owner, which marks the job modified. setSide allows only
 * one plug on each side of an object.
 */
#include "core/plug.h"

#include "core/object.h"

namespace ravelin {

namespace {

std::string typeText(PlugType type) {
    return type == PlugType::Output ? "out" : "in";
}

std::string dirText(int dir) {
    return std::to_string(dir);
}

} // namespace

PropertyTable PLUG::properties() {
    using enum PropertyStorage;
    static constexpr auto kTable = settingsTable<PLUG>({
        {"Dir", kPropDir, Attribute, codec::custom<dirText, parseDir, &PLUG::m_dir>()},
        {"Id", kPropId, Attribute, codec::integer<&PLUG::m_id>()},
        {"Pos", kPropPos, Attribute, codec::integer<&PLUG::m_pos>()},
        {"Type", kPropType, Attribute, codec::custom<typeText, parseType, &PLUG::m_type>()},
        {"Val", kPropVal, Attribute, codec::integer<&PLUG::m_val>()},
    });
    // Entries must stay in name order; an entry out of order stops the build.
    static_assert(isSortedByName(kTable));
    return kTable;
}

void PLUG::setPos(int pos) {
    // The owner is marked modified only when the position really changes.
    if (pos != m_pos) {
        m_pos = pos;
        m_owner->setModified();
    }
}

int PLUG::snapSide(int degrees) {
    switch (degrees) {
    case kSideEast:
    case kSideNorth:
    case kSideWest:
    case kSideSouth:
        return degrees;
    default:
        break;
    }
    // Example: 100 snaps to 90, 200 to 180 and 300 to 270, while 320 and -10 fall through to east.
    if (degrees >= 45 && degrees <= 135) {
        return kSideNorth;
    }
    if (degrees >= 136 && degrees <= 224) {
        return kSideWest;
    }
    if (degrees >= 225 && degrees <= 315) {
        return kSideSouth;
    }
    return kSideEast;
}

bool PLUG::setSide(int degrees) {
    int side = snapSide(degrees);
    // Checked before the scan, so a plug already on that side never conflicts with itself and no
    // change is marked.
    if (side == m_dir) {
        return true;
    }
    for (const auto& plug : m_owner->plugs()) {
        if (plug.get() != this && plug->dir() == side) {
            return false;
        }
    }
    m_dir = side;
    m_owner->setModified();
    return true;
}

PlugType PLUG::parseType(std::string_view text) {
    return equalsNoCase(text, "out") ? PlugType::Output : PlugType::Input;
}

int PLUG::parseDir(std::string_view text) {
    // A leading digit is read as a number and not snapped, so "45" stays 45; "-90" has no leading
    // digit and falls through to east.
    if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        return parseDecimal(text);
    }
    if (equalsNoCase(text, "north")) {
        return kSideNorth;
    }
    if (equalsNoCase(text, "west")) {
        return kSideWest;
    }
    if (equalsNoCase(text, "south")) {
        return kSideSouth;
    }
    return kSideEast;
}

std::optional<std::string> PLUG::GetProperty(int id) const {
    return formatProperty(properties(), id, this);
}

int PLUG::SetProperty(int id, std::string_view value) {
    return parseProperty(properties(), id, value, this);
}

int PLUG::SetPropertyByName(std::string_view name, std::string_view value) {
    const PropertyEntry* entry = findProperty(properties(), name);
    // The name is resolved to its id, so both setters go through the same codec.
    return entry ? SetProperty(entry->id, value) : -1;
}

} // namespace ravelin
