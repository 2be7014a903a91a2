/*
 * Describes a timer's settings in words for the information list: a frame row, a day-rule row and
 * a time-rule row. Each row is labelled with its "INFOPROMPT" text and filled from "INFO"
 * templates. Weekday names, ordinal days and the last-day and last-weekday words come from
 * numbered resource strings, and dates and times go into templates through formatTemplate.
 */
#include "objects/events/timer_info.h"

#include "core/catalogue.h"
#include "core/date_text.h"
#include "core/property_table.h"

#include <string>

namespace ravelin {

namespace {

constexpr int kFirstWeekdayName = 3100; // Monday; Sunday is 3106
constexpr int kLastIndexName = 3115;
// Day d from 1 to 31 uses id kOrdinalBase + d, which gives the ids 3166 to 3196.
constexpr int kOrdinalBase = 3165; // + day gives "1." to "31."
constexpr int kUltimoName = 3197;

// Looks up key in the "INFO" section with the given parameters.
std::string info(const Catalogue& catalogue, std::string_view key,
                 const std::vector<std::string>& params = {}) {
    return catalogue.text("INFO", key, params);
}

std::string resourceString(const Catalogue& catalogue, int id) {
    return catalogue.resourceStrings().text(id);
}

// "Montag, Mittwoch und Freitag": the names of the set bits in week order.
std::string weekdayNames(int bits, const Catalogue& catalogue) {
    // Bit i from 0 to 6 selects name id kFirstWeekdayName + i, and higher bits are ignored.
    std::vector<std::string> names;
    for (int i = 0; i < 7; ++i) {
        if ((bits & (1 << i)) != 0) {
            names.push_back(resourceString(catalogue, kFirstWeekdayName + i));
        }
    }
    std::string text;
    // Names A, B and C give "A, B <OpAnd> C", a single name stands alone, and no bits give an
    // empty string.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += i + 1 == names.size() ? " " + info(catalogue, "OpAnd") + " " : ", ";
        }
        text += names[i];
    }
    return text;
}

std::string ordinal(int day, const Catalogue& catalogue) {
    // The last-day marker is checked first, and days outside 1 to 31 yield empty text.
    if (day == kUltimoDay) {
        return resourceString(catalogue, kUltimoName);
    }
    return day >= 1 && day <= 31 ? resourceString(catalogue, kOrdinalBase + day) : std::string{};
}

std::string weekdayIndexName(int index, const Catalogue& catalogue) {
    // Indexes 1 to 5 reuse the ordinal day names.
    return index == kLastWeekdayIndex ? resourceString(catalogue, kLastIndexName)
                                      : ordinal(index, catalogue);
}

// Appends one listed day: a space before the first, the "AndAt" text before the others.
void appendListed(std::string& text, bool& first, std::string_view item,
                  const Catalogue& catalogue) {
    // "AndAt" is inserted as it stands, with no spaces added around it.
    text += first ? std::string(" ") : info(catalogue, "AndAt");
    text.append(item);
    first = false;
}

std::string monthlyDaysText(const TimerSettings& settings, const Catalogue& catalogue) {
    // With no used slot, only the heading text remains.
    std::string text = info(catalogue, "TimerDaymodeMonthly");
    bool first = true;
    for (int day : settings.monthlyDays) {
        if (day != 0) {
            appendListed(text, first, ordinal(day, catalogue), catalogue);
        }
    }
    return text;
}

std::string monthlyWeekdaysText(const TimerSettings& settings, const Catalogue& catalogue) {
    std::string text = info(catalogue, "TimerDaymodeMonthly");
    bool first = true;
    for (const MonthlyWeekday& slot : settings.monthlyWeekdays) {
        // This applies the same used-slot rule that writeListElements uses.
        if (slot.weekdays != 0 && slot.index != 0) {
            const std::string item = weekdayIndexName(slot.index, catalogue) + " " +
                                     weekdayNames(slot.weekdays, catalogue);
            appendListed(text, first, item, catalogue);
        }
    }
    return text;
}

std::string yearlyText(const TimerSettings& settings, const Catalogue& catalogue) {
    std::string text = info(catalogue, "TimerDaymodeYearly");
    const std::string monthDay = info(catalogue, "MonthDay");
    bool first = true;
    for (const YearlyDate& slot : settings.yearlyDates) {
        if (slot.month != 0 && slot.day != 0) {
            // The "MonthDay" template is filled with a date built from the slot's month and day.
            appendListed(text, first,
                         formatTemplate(monthDay, makeDateTime(2000, slot.month, slot.day)),
                         catalogue);
        }
    }
    return text;
}

std::string dayText(const TimerSettings& settings, const Catalogue& catalogue) {
    // An unknown day mode gives empty text, yet the "TimerDay" row is still added.
    switch (settings.dayMode) {
    case kDayDaily:
        return info(catalogue, "TimerDaymodeDaily");
    case kDayEveryNDays:
        return info(catalogue, "TimerDaymodeMultDays", {std::to_string(settings.days)});
    case kDayWeekly:
        return info(catalogue, "TimerDaymodeWeekly", {weekdayNames(settings.weekdays, catalogue)});
    case kDayMonthlyDays:
        return monthlyDaysText(settings, catalogue);
    case kDayMonthlyWeekdays:
        return monthlyWeekdaysText(settings, catalogue);
    case kDayYearly:
        return yearlyText(settings, catalogue);
    default:
        return {};
    }
}

std::string timeText(const TimerSettings& settings, const Catalogue& catalogue) {
    switch (settings.timeMode) {
    case kTimeFixed:
        return formatTemplate(info(catalogue, "TimerTimemodeFix"), settings.timeFix);
    case kTimeRepeated: {
        // The count and the unit's display text fill the template's parameters, then the window's
        // start and then its end are applied to the result.
        const std::string unit = info(catalogue, timeUnitDisplayKey(settings.repeatUnit));
        const std::string text =
            info(catalogue, "TimerTimemodeRepeated", {std::to_string(settings.repeatCount), unit});
        return formatTemplate(formatTemplate(text, settings.timeFrom), settings.timeTo);
    }
    default:
        return {};
    }
}

std::string frameText(const TimerSettings& settings, const Catalogue& catalogue) {
    // Only the between-dates mode has a frame to describe.
    if (settings.frameMode != kFrameBetweenDates) {
        return {};
    }
    return formatTemplate(formatTemplate(info(catalogue, "TimerFrame"), settings.dateFrom),
                          settings.dateTo);
}

InfoRow row(const Catalogue& catalogue, std::string_view key, std::string value) {
    return InfoRow{catalogue.text("INFOPROMPT", key), std::move(value)};
}

} // namespace

std::vector<InfoRow> timerInfoRows(const TimerSettings& settings, const Catalogue& catalogue) {
    std::vector<InfoRow> rows;
    std::string frame = frameText(settings, catalogue);
    // The frame row is dropped when its text is blank after trimming; the day and time rows are
    // always added, even when empty.
    if (!trimBlanks(frame).empty()) {
        rows.push_back(row(catalogue, "TimerFrame", std::move(frame)));
    }
    rows.push_back(row(catalogue, "TimerDay", dayText(settings, catalogue)));
    rows.push_back(row(catalogue, "TimerTime", timeText(settings, catalogue)));
    return rows;
}

} // namespace ravelin
