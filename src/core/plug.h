#pragma once

// A plug on one side of an object's box. Links run from output plugs to input plugs and refer to
// a plug by its Id, which is unique within its object.

#include "core/property_table.h"

#include <optional>
#include <string>
#include <string_view>

namespace ravelin {

class OBJECT;

enum class PlugType { Input = 0, Output = 1 };

// Sides in degrees, counter-clockwise from east.
inline constexpr int kSideEast = 0;
inline constexpr int kSideNorth = 90;
inline constexpr int kSideWest = 180;
inline constexpr int kSideSouth = 270;

// Branch values.
inline constexpr int kPlugPlain = -1;
inline constexpr int kPlugTrue = 1;
inline constexpr int kPlugFalse = 0;

class PLUG {
public:
    enum PropertyId { kPropType = 1, kPropDir = 2, kPropPos = 3, kPropId = 4, kPropVal = 5 };

    // The defaults of a plug read from a file: input, east, Pos 0, Id 0, Val -1.
    explicit PLUG(OBJECT& owner) : m_owner(&owner) {}
    PLUG(OBJECT& owner, PlugType type, int dir, int pos, int id, int val)
        : m_owner(&owner), m_type(type), m_dir(dir), m_pos(pos), m_id(id), m_val(val) {}
    PLUG(const PLUG&) = delete;
    PLUG& operator=(const PLUG&) = delete;

    OBJECT& owner() const { return *m_owner; }
    PlugType type() const { return m_type; }
    bool isOutput() const { return m_type == PlugType::Output; }
    int dir() const { return m_dir; }
    int pos() const { return m_pos; }
    int id() const { return m_id; }
    int val() const { return m_val; }
    void setPos(int pos);

    // Moves the plug to another side. Angles that are not one of 0, 90, 180, 270 are snapped
    // first (45..135 -> 90, 136..224 -> 180, 225..315 -> 270, anything else 0). Returns false and
    // changes nothing when another plug of the owner already sits on that side; otherwise the
    // side changes (marking the job modified when it differs) and the result is true.
    bool setSide(int degrees);

    // The "PLUG" table: Dir, Id, Pos, Type, Val, all attributes.
    static PropertyTable properties();
    // The value of a property as file text ("in"/"out" for Type), or nullopt for an unknown id.
    std::optional<std::string> GetProperty(int id) const;
    // 0, or -1 for an unknown id.
    int SetProperty(int id, std::string_view value);
    // 0, or -1 when the name is not in the table.
    int SetPropertyByName(std::string_view name, std::string_view value);

    // File text readers: Type by name ("out" is output, anything else input); Dir as a number when
    // it begins with a digit, else by side name ("east", "north", "west", "south"), else 0.
    static PlugType parseType(std::string_view text);
    static int parseDir(std::string_view text);
    // A side angle snapped to one of the four sides.
    static int snapSide(int degrees);

private:
    OBJECT* m_owner;
    PlugType m_type = PlugType::Input;
    int m_dir = kSideEast;
    int m_pos = 0;
    int m_id = 0;
    int m_val = kPlugPlain;
};

} // namespace ravelin
