#include "objects/events/event_timer.h"

#include "core/date_text.h"
#include "core/taskpool.h"
#include "core/varlist.h"
#include "objects/events/timer_info.h"
#include "objects/events/timer_schedule.h"
#include "xml/xml_document.h"

#include <string>

namespace ravelin {

namespace {

constexpr PropertyEntry kTimerTable[] = {
    {"DateFrom", EVENT_TIMER::kPropDateFrom, PropertyStorage::ChildElement},
    {"DateTo", EVENT_TIMER::kPropDateTo, PropertyStorage::ChildElement},
    {"DayMode", EVENT_TIMER::kPropDayMode, PropertyStorage::ChildElement},
    {"Days", EVENT_TIMER::kPropDays, PropertyStorage::ChildElement},
    {"FrameMode", EVENT_TIMER::kPropFrameMode, PropertyStorage::ChildElement},
    {"TimeFix", EVENT_TIMER::kPropTimeFix, PropertyStorage::ChildElement},
    {"TimeFrom", EVENT_TIMER::kPropTimeFrom, PropertyStorage::ChildElement},
    {"TimeMode", EVENT_TIMER::kPropTimeMode, PropertyStorage::ChildElement},
    {"TimeRepCount", EVENT_TIMER::kPropTimeRepCount, PropertyStorage::ChildElement},
    {"TimeRepUnit", EVENT_TIMER::kPropTimeRepUnit, PropertyStorage::ChildElement},
    {"TimeTo", EVENT_TIMER::kPropTimeTo, PropertyStorage::ChildElement},
    {"Weekdays", EVENT_TIMER::kPropWeekdays, PropertyStorage::ChildElement},
};
static_assert(isSortedByName(kTimerTable));

constexpr std::string_view kResultName = "TotalTimesFired";

// Calls fill(slot index, item) for each of the first ten children that is an "ITEM".
template <typename Fill>
void readSlots(const XmlCtlElement* list, Fill fill) {
    if (list == nullptr) {
        return;
    }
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

std::optional<std::string> EVENT_TIMER::GetProperty(int id) const {
    const TimerSettings& s = m_settings;
    switch (id) {
    case kPropDateFrom:
        return formatDate(s.dateFrom);
    case kPropDateTo:
        return formatDate(s.dateTo);
    case kPropDayMode:
        return std::to_string(s.dayMode);
    case kPropDays:
        return std::to_string(s.days);
    case kPropFrameMode:
        return std::to_string(s.frameMode);
    case kPropTimeFix:
        return formatTime(s.timeFix);
    case kPropTimeFrom:
        return formatTime(s.timeFrom);
    case kPropTimeMode:
        return std::to_string(s.timeMode);
    case kPropTimeRepCount:
        return std::to_string(s.repeatCount);
    case kPropTimeRepUnit:
        return std::string(timeUnitKeyword(s.repeatUnit));
    case kPropTimeTo:
        return formatTime(s.timeTo);
    case kPropWeekdays:
        return formatWeekdayList(s.weekdays);
    default:
        return EVENT::GetProperty(id);
    }
}

int EVENT_TIMER::SetProperty(int id, std::string_view value) {
    TimerSettings& s = m_settings;
    switch (id) {
    case kPropDateFrom:
        readDate(value, s.dateFrom);
        return 0;
    case kPropDateTo:
        readDate(value, s.dateTo);
        return 0;
    case kPropDayMode:
        s.dayMode = parseDecimal(value);
        return 0;
    case kPropDays:
        s.days = parseDecimal(value);
        return 0;
    case kPropFrameMode:
        s.frameMode = parseDecimal(value);
        return 0;
    case kPropTimeFix:
        readTime(value, s.timeFix);
        return 0;
    case kPropTimeFrom:
        readTime(value, s.timeFrom);
        return 0;
    case kPropTimeMode:
        s.timeMode = parseDecimal(value);
        return 0;
    case kPropTimeRepCount:
        s.repeatCount = parseDecimal(value);
        return 0;
    case kPropTimeRepUnit:
        s.repeatUnit = timeUnitFromKeyword(value);
        return 0;
    case kPropTimeTo:
        readTime(value, s.timeTo);
        return 0;
    case kPropWeekdays:
        s.weekdays = parseWeekdayList(value);
        return 0;
    default:
        return EVENT::SetProperty(id, value);
    }
}

int EVENT_TIMER::ReadXml(const XmlCtlElement& element) {
    const int status = EVENT::ReadXml(element);
    if (status < 0) {
        return status;
    }
    readListElements(element);
    return 0;
}

void EVENT_TIMER::readListElements(const XmlCtlElement& element) {
    TimerSettings& s = m_settings;
    readSlots(element.FindChild("MONTHLY-DAYS"), [&](std::size_t i, const XmlCtlElement& item) {
        s.monthlyDays[i] = item.AttrInt("Day", 0);
    });
    readSlots(element.FindChild("MONTHLY-WEEKDAYS"), [&](std::size_t i, const XmlCtlElement& item) {
        s.monthlyWeekdays[i].weekdays = parseWeekdayList(item.AttrText("Day", "Monday"));
        s.monthlyWeekdays[i].index = item.AttrInt("Index", 1);
    });
    readSlots(element.FindChild("YEARLY-DATES"), [&](std::size_t i, const XmlCtlElement& item) {
        s.yearlyDates[i].month = item.AttrInt("Month", 0);
        s.yearlyDates[i].day = item.AttrInt("Day", 0);
    });
}

int EVENT_TIMER::WriteXml(XmlCtlElement& element) const {
    const int status = EVENT::WriteXml(element);
    if (status < 0) {
        return status;
    }
    writeListElements(element);
    return 0;
}

void EVENT_TIMER::writeListElements(XmlCtlElement& element) const {
    XmlCtlElement& days = element.AddChild("MONTHLY-DAYS");
    for (int day : m_settings.monthlyDays) {
        if (day != 0) {
            days.AddChild("ITEM").AddAttrInt("Day", day);
        }
    }
    XmlCtlElement& weekdays = element.AddChild("MONTHLY-WEEKDAYS");
    for (const MonthlyWeekday& slot : m_settings.monthlyWeekdays) {
        if (slot.weekdays != 0 && slot.index != 0) {
            XmlCtlElement& item = weekdays.AddChild("ITEM");
            item.AddAttr("Day", formatWeekdayList(slot.weekdays));
            item.AddAttrInt("Index", slot.index);
        }
    }
    XmlCtlElement& dates = element.AddChild("YEARLY-DATES");
    for (const YearlyDate& slot : m_settings.yearlyDates) {
        if (slot.month != 0 && slot.day != 0) {
            XmlCtlElement& item = dates.AddChild("ITEM");
            item.AddAttrInt("Month", slot.month);
            item.AddAttrInt("Day", slot.day);
        }
    }
}

int EVENT_TIMER::Poll(VARLIST& variables) {
    if (!active()) {
        return kPollNotFired;
    }
    const std::optional<DATETIME> slot = timerSlot(m_settings, job().clock().localNow());
    if (!slot || (fireCount() > 0 && compareDateTimes(*slot, m_lastSlot) == 0)) {
        return kPollNotFired;
    }
    m_lastSlot = *slot;
    countFiring();
    if (createVars()) {
        variables.setIntegerOfResult(qualifier(), kResultName, fireCount());
    }
    log(1, "TimerFired", m_settings.timeMode == kTimeRepeated ? &variables : nullptr);
    return kPollFired;
}

std::optional<DATETIME> EVENT_TIMER::nextCandidate(const DATETIME& after) const {
    if (!active()) {
        return std::nullopt;
    }
    return nextTimerCandidate(m_settings, after, fireCount() > 0 ? &m_lastSlot : nullptr);
}

std::string EVENT_TIMER::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, kResultName, DataType::Integer);
    return declarations;
}

std::vector<InfoRow> EVENT_TIMER::FillInfoList(const Catalogue& catalogue) const {
    std::vector<InfoRow> rows = EVENT::FillInfoList(catalogue);
    for (InfoRow& row : timerInfoRows(m_settings, catalogue)) {
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace ravelin
