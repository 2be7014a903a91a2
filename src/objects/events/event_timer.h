#pragma once

#include "core/object_families.h"
#include "core/with_settings.h"
#include "objects/events/timer_settings.h"

#include <optional>

namespace ravelin {

// Starts its flows on a calendar schedule (see timer_schedule.h). Besides its settings it
// remembers, during a run, the moment the slot it fired last began, so that every slot fires
// once. A job service, whose runs outlive no restart, hands that moment on from run to run and
// may have a slot that fell while it was down made up for.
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

    // Forgets the last slot.
    int PrepareRun() override;
    // Fires (kPollFired) when the run's clock lies in a slot that has not fired in this run,
    // counting the firing into "TotalTimesFired" of variables and writing "TimerFired"; or, once
    // asked to make up for a slot, fires at once writing "TimerMadeUp" with the slot's time.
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

    // The beginning of the slot that fired last; nullopt before the first firing.
    const std::optional<Instant>& lastSlot() const { return m_lastSlot; }
    // Takes slot as fired already (a firing of an earlier run), so that it does not fire again.
    void resumeAfter(Instant slot) { m_lastSlot = slot; }
    // The first slot after the last one that began before now, if any: a slot that was missed.
    std::optional<Instant> missedSlot(Instant now) const;
    // Fires at the next poll, making up for slot (see missedSlot).
    void makeUpFor(Instant slot) { m_makeUp = slot; }

private:
    void readListElements(const XmlCtlElement& element);
    void writeListElements(XmlCtlElement& element) const;

    std::optional<Instant> m_lastSlot;
    std::optional<Instant> m_makeUp;
};

} // namespace ravelin
