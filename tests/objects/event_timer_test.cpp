/*
 * Tests the timer event's settings: its defaults, the text forms of its properties by name and by
 * id, and its XML element. The element holds the properties first and then three slot lists of ten
 * entries each. writtenElement and readTimer make a round trip through XmlCtlDocument, and
 * readTimer appends the new timer to the job. The last test builds German information rows from a
 * catalogue plus loaded resource strings.
 */
#include "objects/event_run_fixture.h"
#include "objects/events/event_timer.h"
#include "objects/events/timer_info.h"
#include "xml/xml_document.h"

namespace ravelin {
namespace {

using EventTimerTest = EventRunTest;

// The element as the job file holds it, with plain line feeds.
std::string writtenElement(const OBJECT& object) {
    XmlCtlDocument document;
    object.WriteXml(document.Root());
    std::string text = document.toText();
    // Carriage returns are removed so that expected texts can use plain line feeds.
    std::erase(text, '\r');
    return text;
}

// Reads the element text into a fresh timer of job.
EVENT_TIMER& readTimer(TASKPOOL& job, std::string_view text) {
    XmlCtlDocument document;
    // The declaration is added only when it is missing, so ParseText always gets a full document.
    const std::string withHeader = text.starts_with("<?xml")
                                       ? std::string(text)
                                       : "<?xml version=\"1.0\"?>" + std::string(text);
    EXPECT_TRUE(document.ParseText(withHeader).ok()) << text;
    std::unique_ptr<OBJECT> object = job.createObject(KindCode::Timer);
    object->ReadXml(document.Root());
    return dynamic_cast<EVENT_TIMER&>(job.appendObject(std::move(object)));
}

TEST_F(EventTimerTest, NewTimerHasItsDefaults) {
    auto& timer = add<EVENT_TIMER>(KindCode::Timer);
    EXPECT_EQ(timer.name(), "Timer");
    EXPECT_EQ(timer.ExecLevels(), 0);
    ASSERT_EQ(timer.plugs().size(), 1u);
    const TimerSettings& s = timer.settings();
    EXPECT_EQ(s.frameMode, 1);
    EXPECT_EQ(s.dayMode, 1);
    EXPECT_EQ(s.days, 3);
    EXPECT_EQ(s.monthlyDays[0], 1);
    EXPECT_EQ(s.monthlyDays[1], 0);
    EXPECT_EQ(s.monthlyWeekdays[0], (MonthlyWeekday{1, 1}));
    EXPECT_EQ(s.yearlyDates[0], (YearlyDate{1, 1}));
    EXPECT_EQ(s.yearlyDates[9], (YearlyDate{0, 0}));
    EXPECT_EQ(timer.ResultVariables(), "TotalTimesFired,long");
    // The qualifier prefixes the result variable name, giving "Q.TotalTimesFired".
    timer.SetPropertyByName("Qualifier", "Q");
    EXPECT_EQ(timer.ResultVariables(), "Q.TotalTimesFired,long");
}

TEST_F(EventTimerTest, PropertiesInTheirTextForms) {
    auto& timer = add<EVENT_TIMER>(KindCode::Timer);
    struct Case {
        const char* name;
        int id;
        const char* written;
        const char* readBack;
    };
    // Written forms are loose (one-digit date parts, slashes, "8:5", lower-case names) and are
    // read back in canonical form. The unknown "Caturday" is dropped from the weekdays.
    const Case cases[] = {
        {"DateFrom", 100, "2001-3-5", "2001-03-05"},
        {"DateTo", 102, "2002/12/31", "2002-12-31"},
        {"DayMode", 103, "5", "5"},
        {"Days", 104, "-1", "-1"},
        {"FrameMode", 105, "3", "3"},
        {"TimeFix", 106, "8:5", "08:05:00"},
        {"TimeFrom", 107, "07:00:30", "07:00:30"},
        {"TimeMode", 108, "2", "2"},
        {"TimeRepCount", 109, "15", "15"},
        {"TimeRepUnit", 110, "minutes", "Minutes"},
        {"TimeTo", 111, "18:00:00", "18:00:00"},
        {"Weekdays", 112, "monday,Friday,Caturday", "Friday,Monday"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timer.SetPropertyByName(c.name, c.written), 0) << c.name;
        EXPECT_EQ(timer.GetProperty(c.id), c.readBack) << c.name;
    }
    // An unknown unit is still accepted with 0, but it clears repeatUnit, and its text form then
    // reads back empty.
    EXPECT_EQ(timer.SetPropertyByName("TimeRepUnit", "Fortnights"), 0);
    EXPECT_EQ(timer.settings().repeatUnit, 0);
    EXPECT_EQ(timer.GetProperty(110), "");
    // Property names are case-sensitive: "daymode" is refused with -1.
    EXPECT_EQ(timer.SetPropertyByName("daymode", "2"), -1);
    // Id 101 lies between DateFrom (100) and DateTo (102) and belongs to no property.
    EXPECT_EQ(timer.GetProperty(101), std::nullopt);
    EXPECT_EQ(timer.GetProperty(OBJECT::kPropName), "Timer");
}

TEST_F(EventTimerTest, FileFormWritesPropertiesThenTheThreeLists) {
    auto& timer = add<EVENT_TIMER>(KindCode::Timer);
    TimerSettings s = timer.settings();
    s.dayMode = kDayMonthlyDays;
    s.monthlyDays = {0, 5};
    // A slot is written only when all of its parts are nonzero. Here that is day 5, the Monday and
    // Friday mask with kLastWeekdayIndex (written as Index 9), and 2/29; the slots with a zero
    // mask, index, month or day are dropped.
    s.monthlyWeekdays = {{{0, 2}, {1 | 16, kLastWeekdayIndex}, {4, 0}}};
    s.yearlyDates = {{{2, 29}, {0, 3}, {12, 0}}};
    s.weekdays = 64;
    timer.setSettings(s);
    const std::string text = writtenElement(timer);
    const std::string expectedTail = " <DateFrom>2000-01-01</DateFrom>\n"
                                     " <DateTo>2010-12-31</DateTo>\n"
                                     " <DayMode>4</DayMode>\n"
                                     " <Days>3</Days>\n"
                                     " <FrameMode>1</FrameMode>\n"
                                     " <TimeFix>12:00:00</TimeFix>\n"
                                     " <TimeFrom>00:00:00</TimeFrom>\n"
                                     " <TimeMode>1</TimeMode>\n"
                                     " <TimeRepCount>4</TimeRepCount>\n"
                                     " <TimeRepUnit>Hours</TimeRepUnit>\n"
                                     " <TimeTo>23:59:59</TimeTo>\n"
                                     " <Weekdays>Sunday</Weekdays>\n"
                                     " <MONTHLY-DAYS>\n"
                                     "  <ITEM Day=\"5\"/>\n"
                                     " </MONTHLY-DAYS>\n"
                                     " <MONTHLY-WEEKDAYS>\n"
                                     "  <ITEM Day=\"Friday,Monday\" Index=\"9\"/>\n"
                                     " </MONTHLY-WEEKDAYS>\n"
                                     " <YEARLY-DATES>\n"
                                     "  <ITEM Month=\"2\" Day=\"29\"/>\n"
                                     " </YEARLY-DATES>\n"
                                     "</TIMER>\n";
    ASSERT_GE(text.size(), expectedTail.size());
    EXPECT_EQ(text.substr(text.size() - expectedTail.size()), expectedTail) << text;
    EXPECT_NE(text.find("<TIMER Active=\"1\""), std::string::npos);
    // The timer's own properties follow straight after the PLUGS element.
    EXPECT_NE(text.find("</PLUGS>\n <DateFrom>"), std::string::npos);

    // Used slots come back packed to the front.
    const EVENT_TIMER& copy = readTimer(job, text);
    // Reading back packs the used slots to the front and leaves the others zero, so the copy
    // writes exactly the same text again.
    TimerSettings packed = s;
    packed.monthlyDays = {5};
    packed.monthlyWeekdays = {{{1 | 16, kLastWeekdayIndex}}};
    packed.yearlyDates = {{{2, 29}}};
    EXPECT_EQ(copy.settings(), packed);
    EXPECT_EQ(writtenElement(copy), text);
}

// Lists with all slots zero are written as empty elements. Reading such a file leaves a fresh
// timer's initial slots (1, {1,1}, {1,1}) unchanged.
TEST_F(EventTimerTest, EmptyListsAreWrittenAndKeepTheInitialSlots) {
    auto& timer = add<EVENT_TIMER>(KindCode::Timer);
    TimerSettings s;
    s.monthlyDays = {};
    s.monthlyWeekdays = {};
    s.yearlyDates = {};
    timer.setSettings(s);
    const std::string text = writtenElement(timer);
    EXPECT_NE(text.find(" <MONTHLY-DAYS/>\n <MONTHLY-WEEKDAYS/>\n <YEARLY-DATES/>\n"),
              std::string::npos)
        << text;
    // A fresh timer keeps its initial slots where the file has no items.
    const EVENT_TIMER& copy = readTimer(job, text);
    EXPECT_EQ(copy.settings().monthlyDays[0], 1);
    EXPECT_EQ(copy.settings().monthlyWeekdays[0], (MonthlyWeekday{1, 1}));
    EXPECT_EQ(copy.settings().yearlyDates[0], (YearlyDate{1, 1}));
}

TEST_F(EventTimerTest, ListItemsAreReadByPositionWithDefaults) {
    // Positions count every child element. The list has X, then ITEM 8, a bare ITEM, and nine more
    // ITEMs for 20 to 28; only ten slots exist, so 27 and 28 are dropped.
    std::string days = "<MONTHLY-DAYS><X Day=\"7\"/><ITEM Day=\"8\"/><ITEM/>";
    for (int i = 0; i < 9; ++i) {
        days += "<ITEM Day=\"" + std::to_string(20 + i) + "\"/>";
    }
    days += "</MONTHLY-DAYS>";
    const std::string text = "<TIMER Name=\"T\">" + days +
                             "<MONTHLY-WEEKDAYS><ITEM/><ITEM Day=\"sunday\" Index=\"3\"/>"
                             "</MONTHLY-WEEKDAYS>"
                             "<YEARLY-DATES><ITEM Month=\"4\"/></YEARLY-DATES></TIMER>";
    const TimerSettings& s = readTimer(job, text).settings();
    // Position 0 is no ITEM and keeps the initial 1; position 2 has no Day; ten positions only.
    EXPECT_EQ(s.monthlyDays, (std::array<int, kTimerSlots>{1, 8, 0, 20, 21, 22, 23, 24, 25, 26}));
    EXPECT_EQ(s.monthlyWeekdays[0], (MonthlyWeekday{1, 1}));
    // The lower-case "sunday" still reads as mask 64, and index 3 is taken as written.
    EXPECT_EQ(s.monthlyWeekdays[1], (MonthlyWeekday{64, 3}));
    // A yearly item with only Month gives day 0.
    EXPECT_EQ(s.yearlyDates[0], (YearlyDate{4, 0}));
}

Catalogue infoCatalogue() {
    Catalogue texts =
        Catalogue::fromText("[INFO]\n"
                            "ObjClassEvent=Ereignis\n"
                            "TimerFrame=vom <dd>.<MM>.<yyyy> <>bis <dd>.<MM>.<yyyy>\n"
                            "TimerDaymodeDaily=taeglich\n"
                            "TimerDaymodeMultDays=alle %1 Tage\n"
                            "TimerDaymodeWeekly=jeden %1\n"
                            "TimerDaymodeMonthly=monatlich am\n"
                            "TimerDaymodeYearly=jaehrlich am\n"
                            "TimerTimemodeFix=um <HH>:<mm>\n"
                            "TimerTimemodeRepeated=alle %1 %2 von <HH>:<mm> <>bis <HH>:<mm>\n"
                            "OpAnd=und\n"
                            "AndAt=\\d32und am\\d32\n"
                            "MonthDay=<d>.<M>.\n"
                            "TuMinutes=Minuten\n"
                            "[INFOPROMPT]\n"
                            "TimerFrame=Zeitraum\n"
                            "TimerDay=Tage\n"
                            "TimerTime=Zeit\n");
    texts.setResourceStrings(ResourceStrings::load(
        std::filesystem::path(RAVELIN_SOURCE_DIR) / "resources" / "strings", kLanguageGerman));
    return texts;
}

TEST_F(EventTimerTest, InformationRowsDescribeTheSchedule) {
    const Catalogue texts = infoCatalogue();
    ASSERT_EQ(texts.text("INFO", "AndAt"), " und am ");
    auto& timer = add<EVENT_TIMER>(KindCode::Timer);
    // The default timer has frame mode 1 and so gives no period row: only the class, the days and
    // the fixed time 12:00 appear.
    EXPECT_EQ(
        timer.FillInfoList(texts),
        (std::vector<InfoRow>{{"Ereignis", "Timer"}, {"Tage", "taeglich"}, {"Zeit", "um 12:00"}}));

    auto dayText = [&](auto change) {
        TimerSettings s;
        change(s);
        return timerInfoRows(s, texts)[0].value;
    };
    // The default days value of 3 fills %1.
    EXPECT_EQ(dayText([](TimerSettings& s) { s.dayMode = kDayEveryNDays; }), "alle 3 Tage");
    EXPECT_EQ(dayText([](TimerSettings& s) {
                  s.dayMode = kDayWeekly;
                  // Mask 1|4|64 lists Monday, Wednesday and Sunday with commas, and the
                  // catalogue's "und" joins the last one.
                  s.weekdays = 1 | 4 | 64;
              }),
              "jeden Montag, Mittwoch und Sonntag");
    EXPECT_EQ(dayText([](TimerSettings& s) {
                  s.dayMode = kDayWeekly;
                  s.weekdays = 16;
              }),
              "jeden Freitag");
    EXPECT_EQ(dayText([](TimerSettings& s) {
                  s.dayMode = kDayMonthlyDays;
                  // A zero slot is skipped, kUltimoDay is shown as "Ultimo", and " und am " joins
                  // the slots that follow.
                  s.monthlyDays = {0, 5, kUltimoDay, 40};
              }),
              "monatlich am 5. und am Ultimo und am ");
    EXPECT_EQ(dayText([](TimerSettings& s) {
                  s.dayMode = kDayMonthlyWeekdays;
                  // The slot with mask 0 is skipped, and kLastWeekdayIndex reads as "letzten".
                  s.monthlyWeekdays = {{{1, 2}, {16, kLastWeekdayIndex}, {0, 3}}};
              }),
              "monatlich am 2. Montag und am letzten Freitag");
    EXPECT_EQ(dayText([](TimerSettings& s) {
                  s.dayMode = kDayYearly;
                  s.yearlyDates = {{{12, 24}, {0, 1}, {2, 29}}};
              }),
              "jaehrlich am 24.12. und am 29.2.");
    // Day mode 0 gives an empty day text.
    EXPECT_EQ(dayText([](TimerSettings& s) { s.dayMode = 0; }), "");

    TimerSettings s;
    // With frame mode kFrameBetweenDates the period row comes first, and the repeated time row
    // fills %1 with the count and %2 with the unit's text.
    s.frameMode = kFrameBetweenDates;
    s.dateFrom = makeDateTime(2001, 3, 5);
    s.dateTo = makeDateTime(2002, 4, 7);
    s.timeMode = kTimeRepeated;
    s.repeatCount = 15;
    s.repeatUnit = kTuMinutes;
    s.timeFrom = makeDateTime(0, 0, 0, 8, 0, 0);
    s.timeTo = makeDateTime(0, 0, 0, 17, 30, 0);
    EXPECT_EQ(timerInfoRows(s, texts),
              (std::vector<InfoRow>{{"Zeitraum", "vom 05.03.2001 bis 07.04.2002"},
                                    {"Tage", "taeglich"},
                                    {"Zeit", "alle 15 Minuten von 08:00 bis 17:30"}}));
    // Time mode 0 keeps the Zeit row but leaves its value empty.
    s.timeMode = 0;
    EXPECT_EQ(timerInfoRows(s, texts)[2], (InfoRow{"Zeit", ""}));
}

} // namespace
} // namespace ravelin
