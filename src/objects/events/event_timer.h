#pragma once

#include "core/object_families.h"
#include "core/with_settings.h"
#include "objects/events/timer_settings.h"

#include <optional>

namespace ravelin {

// Starts its flows on a calendar schedule (see timer_schedule.h). Besides its settings it
// remembers, during a run, the moment the slot it fired last began, so that every slot fires
// once.
class EVENT_TIMER final : public WithSettings<EVENT, TimerSettings> {
public:
    enum PropertyId {
        kPropDateFrom = 100,
        kPropDateTo = 102,
        kPropDayMode = 103,
        kPropDays = 104,
        kPropFrameMode = 105,
        kPropTimeFix = 106,
        kPropTimeFrom = 107,
        kPropTimeMode = 108,
        kPropTimeRepCount = 109,
        kPropTimeRepUnit = 110,
        kPropTimeTo = 111,
        kPropWeekdays = 112,
    };

    using WithSettings::WithSettings;

    PropertyTable ownProperties() const override;

    // After the properties come "MONTHLY-DAYS", "MONTHLY-WEEKDAYS" and "YEARLY-DATES" with one
    // "ITEM" per used slot. Reading fills the slots from the first ten children in order; slots
    // without an "ITEM" child keep their values.
    void ReadXml(const XmlCtlElement& element) override;
    void WriteXml(XmlCtlElement& element) const override;

    // Fires (kPollFired) when the run's clock lies in a slot that has not fired in this run,
    // counting the firing into "TotalTimesFired" of variables and writing "TimerFired".
    int Poll(VARLIST& variables) override;
    // Declares the Integer "TotalTimesFired".
    std::string ResultVariables() const override;
    // The family's row, then "TimerFrame" (with a date frame only), "TimerDay", "TimerTime".
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

    // nextCandidate(now).
    std::optional<Instant> nextFiring(Instant now) const override { return nextCandidate(now); }

    // The earliest moment after `after` at which Poll could fire, given what fired so far in this
    // run; nullopt when the timer is inactive or will never fire again. Lets a simulated clock
    // jump instead of stepping every second; Poll stays the judge.
    std::optional<Instant> nextCandidate(Instant after) const;

private:
    void readListElements(const XmlCtlElement& element);
    void writeListElements(XmlCtlElement& element) const;

    Instant m_lastSlot; // meaningful only once fireCount() > 0
};

} // namespace ravelin
