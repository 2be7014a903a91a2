/*
 * Gives the three object families their information lists and default plugs, and gives events
 * their default next-firing time and a counter reset per run. Each family's FillInfoList takes the
 * base list and rewrites only its first row with the family's class text and the object's kind
 * name.
 */
#include "core/object_families.h"

#include "core/catalogue.h"
#include "core/kind_table.h"

namespace ravelin {

namespace {

// The first row names the family and the kind.
std::vector<InfoRow> familyRows(const OBJECT& object, const Catalogue& catalogue,
                                std::string_view classKey) {
    // Qualified so the base version runs and not the virtual override, which would lead back here;
    // front() needs the base list to hold at least one row.
    std::vector<InfoRow> rows = object.OBJECT::FillInfoList(catalogue);
    rows.front().label = catalogue.text("INFO", classKey);
    rows.front().value = kindName(object.kind(), catalogue.resourceStrings());
    return rows;
}

} // namespace

std::vector<InfoRow> ACTION::FillInfoList(const Catalogue& catalogue) const {
    return familyRows(*this, catalogue, "ObjClassAction");
}

void ACTION::CreatePlugs() {
    // Both plugs sit at half the box height, so a box 40 high gets them at 20.
    int pos = rect().height() / 2;
    addPlug(PlugType::Input, kSideWest, pos, kPlugPlain);
    addPlug(PlugType::Output, kSideEast, pos, kPlugPlain);
}

std::optional<Instant> EVENT::nextFiring(Instant now) const {
    return now + std::chrono::seconds(1);
}

int EVENT::PrepareRun() {
    // Reset before the base preparation, so fireCount counts only firings of the new run.
    m_fireCount = 0;
    return OBJECT::PrepareRun();
}

std::vector<InfoRow> EVENT::FillInfoList(const Catalogue& catalogue) const {
    return familyRows(*this, catalogue, "ObjClassEvent");
}

void EVENT::CreatePlugs() {
    addPlug(PlugType::Output, kSideEast, rect().height() / 2, kPlugPlain);
}

std::vector<InfoRow> FLOWCTL::FillInfoList(const Catalogue& catalogue) const {
    return familyRows(*this, catalogue, "ObjClassCtlFlow");
}

} // namespace ravelin
