#include "core/plug.h"

#include "core/object.h"

namespace ravelin {

namespace {

constexpr PropertyEntry kPlugTable[] = {
    {"Dir", PLUG::kPropDir, PropertyStorage::Attribute},
    {"Id", PLUG::kPropId, PropertyStorage::Attribute},
    {"Pos", PLUG::kPropPos, PropertyStorage::Attribute},
    {"Type", PLUG::kPropType, PropertyStorage::Attribute},
    {"Val", PLUG::kPropVal, PropertyStorage::Attribute},
};
static_assert(isSortedByName(kPlugTable));

} // namespace

PropertyTable PLUG::properties() {
    return kPlugTable;
}

void PLUG::setPos(int pos) {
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
    switch (id) {
    case kPropType:
        return std::string(m_type == PlugType::Output ? "out" : "in");
    case kPropDir:
        return std::to_string(m_dir);
    case kPropPos:
        return std::to_string(m_pos);
    case kPropId:
        return std::to_string(m_id);
    case kPropVal:
        return std::to_string(m_val);
    default:
        return std::nullopt;
    }
}

int PLUG::SetProperty(int id, std::string_view value) {
    switch (id) {
    case kPropType:
        m_type = parseType(value);
        return 0;
    case kPropDir:
        m_dir = parseDir(value);
        return 0;
    case kPropPos:
        m_pos = parseDecimal(value);
        return 0;
    case kPropId:
        m_id = parseDecimal(value);
        return 0;
    case kPropVal:
        m_val = parseDecimal(value);
        return 0;
    default:
        return -1;
    }
}

int PLUG::SetPropertyByName(std::string_view name, std::string_view value) {
    const PropertyEntry* entry = findProperty(kPlugTable, name);
    return entry ? SetProperty(entry->id, value) : -1;
}

} // namespace ravelin
