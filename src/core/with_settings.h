#pragma once

// The base of every object kind that has settings of its own. A kind is described by
//   - a settings struct: the values its dialog edits, with their defaults, and
//   - one constexpr property table whose rows tie the name, the property id and the storage form
//     of each stored setting to a field of that struct through a codec (property_codec.h). The
//     rows are sorted by name (static_assert): the job file reader finds them by binary search,
//     and the file form lists them in this order.
// The kind derives from WithSettings<Family, Settings>, where Family is ACTION, EVENT, FLOWCTL or,
// for work on a thread of its own, WorkerAction. The base answers GetProperty, SetProperty and,
// through ownProperties(), SetPropertyByName from the table, so the job file reads and writes the
// settings with no code of the kind's own, and it hands the settings to the dialog (settings(),
// setSettings()). The kind writes only what is its own: its run behaviour, its result variables,
// its information rows (with infoList()) and, where its element has list children, ReadXml and
// WriteXml overrides that call the base first (ReadXml fills settingsBeingRead()).
//
// In outline (objects/files/action_write_file.{h,cpp} is a small complete kind):
//
//     // objects/system/action_beep.h
//     struct BeepSettings {
//         int pitch = 440;
//         std::string tune{}; // may hold variable references
//         friend bool operator==(const BeepSettings&, const BeepSettings&) = default;
//     };
//
//     class ACTION_BEEP final : public WithSettings<ACTION, BeepSettings> {
//     public:
//         enum PropertyId { kPropPitch = 900, kPropTune = 901 };
//         using WithSettings::WithSettings;
//         PropertyTable ownProperties() const override;
//         void Start(VARLIST& variables) override;
//         std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;
//     };
//
//     // objects/system/action_beep.cpp, in an anonymous namespace
//     using S = BeepSettings;
//     using enum ACTION_BEEP::PropertyId;
//     using enum PropertyStorage;
//
//     constexpr auto kBeepTable = settingsTable<S>({
//         {"Pitch", kPropPitch, Attribute, codec::integer<&S::pitch>()},
//         {"Tune", kPropTune, ChildElement, codec::text<&S::tune>()},
//     });
//     static_assert(isSortedByName(kBeepTable));
//
//     // and below it
//     PropertyTable ACTION_BEEP::ownProperties() const { return kBeepTable; }
//
//     std::vector<InfoRow> ACTION_BEEP::FillInfoList(const Catalogue& catalogue) const {
//         return infoList(catalogue).oneLine("BeepTune", settings().tune);
//     }
//
// The kind then gets its row in the kind table (objects/kind_registry.cpp) and its source in
// objects/CMakeLists.txt.

#include "core/info_row.h"
#include "core/property_table.h"

#include <cassert>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravelin {

template <class Family, class Settings>
class WithSettings : public Family {
public:
    using Family::Family;

    const Settings& settings() const { return m_settings; }
    // Takes the settings as they are and marks the job modified.
    void setSettings(Settings settings) {
        m_settings = std::move(settings);
        this->setModified();
    }

    // The kind's table, made by settingsTable<Settings>.
    PropertyTable ownProperties() const override = 0;

    // The common properties, then the kind's table.
    std::optional<std::string> GetProperty(int id) const override {
        if (std::optional<std::string> value = Family::GetProperty(id)) {
            return value;
        }
        return formatProperty(checkedOwnProperties(), id, &m_settings);
    }
    int SetProperty(int id, std::string_view value) override {
        if (Family::SetProperty(id, value) == 0) {
            return 0;
        }
        return parseProperty(checkedOwnProperties(), id, value, &m_settings);
    }

protected:
    // The settings to fill in while the element is read; no change of the job.
    Settings& settingsBeingRead() { return m_settings; }
    // The family's rows, ready for the kind's own.
    InfoList infoList(const Catalogue& catalogue) const {
        return InfoList(catalogue, Family::FillInfoList(catalogue));
    }

private:
    PropertyTable checkedOwnProperties() const {
        const PropertyTable table = this->ownProperties();
        assert(table.empty() || table.front().codec.settingsType == settingsTypeId<Settings>());
        return table;
    }

    Settings m_settings;
};

} // namespace ravelin
