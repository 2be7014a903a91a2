/*
 * Implements the timer event: a name-sorted property table maps the scalar TimerSettings fields to
 * child elements, and ReadXml and WriteXml add the three slot lists after the base class has
 * handled the properties. During a run, m_lastSlot holds the start of the slot that fired last and
 * m_makeUp a slot still to be made up for. Poll consumes both, and nextCandidate and missedSlot
 * hand the same last slot to the schedule search so that they agree with Poll. PrepareRun clears
 * both members, so resumeAfter and makeUpFor only take effect when called after it.
 */
#include "objects/events/event_timer.h"

#include "core/date_text.h"
#include "core/local_time.h"
#include "core/taskpool.h"
#include "core/varlist.h"
#include "objects/events/timer_info.h"
#include "objects/events/timer_schedule.h"
#include "xml/xml_document.h"

#include <string>
#include <utility>

namespace ravelin {

namespace {

using S = TimerSettings;
using enum EVENT_TIMER::PropertyId;
using enum PropertyStorage;

// Each row binds an XML child name and a property id to a codec that reads and writes one
// TimerSettings field.
constexpr auto kTimerTable = settingsTable<S>({
    {"DateFrom", kPropDateFrom, ChildElement, codec::date<&S::dateFrom>()},
    {"DateTo", kPropDateTo, ChildElement, codec::date<&S::dateTo>()},
    {"DayMode", kPropDayMode, ChildElement, codec::integer<&S::dayMode>()},
    {"Days", kPropDays, ChildElement, codec::integer<&S::days>()},
    {"FrameMode", kPropFrameMode, ChildElement, codec::integer<&S::frameMode>()},
    {"TimeFix", kPropTimeFix, ChildElement, codec::time<&S::timeFix>()},
    {"TimeFrom", kPropTimeFrom, ChildElement, codec::time<&S::timeFrom>()},
    {"TimeMode", kPropTimeMode, ChildElement, codec::integer<&S::timeMode>()},
    {"TimeRepCount", kPropTimeRepCount, ChildElement, codec::integer<&S::repeatCount>()},
    {"TimeRepUnit", kPropTimeRepUnit, ChildElement, codec::timeUnit<&S::repeatUnit>()},
    {"TimeTo", kPropTimeTo, ChildElement, codec::time<&S::timeTo>()},
    {"Weekdays", kPropWeekdays, ChildElement,
     codec::custom<formatWeekdayList, parseWeekdayList, &S::weekdays>()},
});
// The build fails if a new row breaks the alphabetical order of the names.
static_assert(isSortedByName(kTimerTable));

// Shared by Poll and ResultVariables, so the declared variable and the value that is set carry the
// same name.
constexpr std::string_view kResultName = "TotalTimesFired";

// Calls fill(slot index, item) for each of the first ten children that is an "ITEM".
template <typename Fill>
void readSlots(const XmlCtlElement* list, Fill fill) {
    if (list == nullptr) {
        return;
    }
    // The index counts every child, not just the "ITEM" ones, so the children ITEM, NOTE, ITEM
    // fill slots 0 and 2 and leave slot 1 as it was.
    std::size_t index = 0;
    for (const XmlCtlElement* child = list->FirstChild(); child != nullptr && index < kTimerSlots;
         child = child->NextSibling(), ++index) {
        if (child->NameIs("ITEM")) {
            fill(index, *child);
        }
    }
}

} // namespace

PropertyTable EVENT_TIMER::ownProperties() const {
    return kTimerTable;
}

void EVENT_TIMER::ReadXml(const XmlCtlElement& element) {
    // The base class reads the properties first, then the slot lists are read.
    WithSettings::ReadXml(element);
    readListElements(element);
}

void EVENT_TIMER::readListElements(const XmlCtlElement& element) {
    TimerSettings& s = settingsBeingRead();
    readSlots(element.FindChild("MONTHLY-DAYS"), [&](std::size_t i, const XmlCtlElement& item) {
        // A missing "Day" gives 0, which marks the slot unused.
        s.monthlyDays[i] = item.AttrInt("Day", 0);
    });
    readSlots(element.FindChild("MONTHLY-WEEKDAYS"), [&](std::size_t i, const XmlCtlElement& item) {
        // A missing "Day" is read as Monday and a missing "Index" as the first occurrence.
        s.monthlyWeekdays[i].weekdays = parseWeekdayList(item.AttrText("Day", "Monday"));
        s.monthlyWeekdays[i].index = item.AttrInt("Index", 1);
    });
    readSlots(element.FindChild("YEARLY-DATES"), [&](std::size_t i, const XmlCtlElement& item) {
        // A missing attribute gives 0, which leaves the slot unused.
        s.yearlyDates[i].month = item.AttrInt("Month", 0);
        s.yearlyDates[i].day = item.AttrInt("Day", 0);
    });
}

void EVENT_TIMER::WriteXml(XmlCtlElement& element) const {
    WithSettings::WriteXml(element);
    writeListElements(element);
}

void EVENT_TIMER::writeListElements(XmlCtlElement& element) const {
    // Each list element is written even when empty, and only used slots get an "ITEM", so
    // positions are compacted: monthlyDays {0, 15} writes one item, which reads back into slot 0.
    XmlCtlElement& days = element.AddChild("MONTHLY-DAYS");
    for (int day : settings().monthlyDays) {
        if (day != 0) {
            days.AddChild("ITEM").AddAttrInt("Day", day);
        }
    }
    XmlCtlElement& weekdays = element.AddChild("MONTHLY-WEEKDAYS");
    for (const MonthlyWeekday& slot : settings().monthlyWeekdays) {
        // A weekday slot counts as used only with both bits and an index, and a yearly slot only
        // with both month and day.
        if (slot.weekdays != 0 && slot.index != 0) {
            XmlCtlElement& item = weekdays.AddChild("ITEM");
            item.AddAttr("Day", formatWeekdayList(slot.weekdays));
            item.AddAttrInt("Index", slot.index);
        }
    }
    XmlCtlElement& dates = element.AddChild("YEARLY-DATES");
    for (const YearlyDate& slot : settings().yearlyDates) {
        if (slot.month != 0 && slot.day != 0) {
            XmlCtlElement& item = dates.AddChild("ITEM");
            item.AddAttrInt("Month", slot.month);
            item.AddAttrInt("Day", slot.day);
        }
    }
}

int EVENT_TIMER::PrepareRun() {
    m_lastSlot.reset();
    m_makeUp.reset();
    return WithSettings::PrepareRun();
}

int EVENT_TIMER::Poll(VARLIST& variables) {
    if (!active()) {
        return kPollNotFired;
    }
    // std::exchange takes the pending slot and clears it in one step, so it fires once. It also
    // becomes the last slot, so later searches continue after it. The current slot is checked only
    // at the next poll.
    if (const std::optional<Instant> missed = std::exchange(m_makeUp, std::nullopt)) {
        m_lastSlot = *missed;
        countFiring();
        if (createVars()) {
            variables.setIntegerOfResult(qualifier(), kResultName, fireCount());
        }
        log(1, "TimerMadeUp", nullptr, {formatDateTime(localTimeAt(*missed))});
        return kPollFired;
    }
    const std::optional<Instant> slot = timerSlotMoment(settings(), job().clock().now());
    // With no last slot the comparison is false, so the first slot of a run always fires.
    if (!slot || *slot == m_lastSlot) {
        return kPollNotFired;
    }
    m_lastSlot = *slot;
    countFiring();
    if (createVars()) {
        variables.setIntegerOfResult(qualifier(), kResultName, fireCount());
    }
    // The variables go to the log only for repeated times.
    log(1, "TimerFired", settings().timeMode == kTimeRepeated ? &variables : nullptr);
    return kPollFired;
}

std::optional<Instant> EVENT_TIMER::nextCandidate(Instant after) const {
    if (!active()) {
        return std::nullopt;
    }
    // A pending make-up fires at the very next poll, so the next second is a candidate.
    if (m_makeUp) {
        return after + std::chrono::seconds(1);
    }
    // The last slot is passed so the search skips moments still inside a slot that has already
    // fired.
    return nextTimerCandidate(settings(), after, m_lastSlot ? &*m_lastSlot : nullptr);
}

std::optional<Instant> EVENT_TIMER::missedSlot(Instant now) const {
    // Without a slot fired before, there is no starting point to measure a gap from.
    if (!active() || !m_lastSlot) {
        return std::nullopt;
    }
    // Example: daily at 12:00, last slot yesterday 12:00, now today 14:00. The next candidate is
    // today 12:00, which is not after now. Its slot, today 12:00, differs from the empty slot at
    // 14:00, so it is returned. At 12:00:30 the two slots are equal, so nothing is returned.
    const std::optional<Instant> next = nextTimerCandidate(settings(), *m_lastSlot, &*m_lastSlot);
    if (!next || *next > now) {
        return std::nullopt;
    }
    // For a fixed time the candidate can lie after the slot's start, so it is mapped back to that
    // start.
    const std::optional<Instant> slot = timerSlotMoment(settings(), *next);
    // The slot under way now fires by itself.
    if (!slot || slot == timerSlotMoment(settings(), now)) {
        return std::nullopt;
    }
    return slot;
}

std::string EVENT_TIMER::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, kResultName, DataType::Integer);
    return declarations;
}

std::vector<InfoRow> EVENT_TIMER::FillInfoList(const Catalogue& catalogue) const {
    // The rows from the base class come first and the timer rows follow.
    std::vector<InfoRow> rows = WithSettings::FillInfoList(catalogue);
    for (InfoRow& row : timerInfoRows(settings(), catalogue)) {
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace ravelin
