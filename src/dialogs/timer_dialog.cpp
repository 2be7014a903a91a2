/*
 * Builds the timer event's dialog as a form of three mode combo boxes, each above a stacked widget
 * whose page follows the box. The three are a date frame, the day rules held in a TimerDayPanels,
 * and a fixed or repeated time of day. The constructor fills every control from the timer's
 * settings before connecting the boxes, then calls showPanels once to match the pages. On OK,
 * validate asks the day panels for a fault, and apply writes settingsFromControls back into the
 * timer.
 */
#include "dialogs/timer_dialog.h"

#include "dialogs/dialog_widgets.h"
#include "widgets/qt_text.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>

namespace ravelin {

namespace {

constexpr int kFrameLabel = 20325;
constexpr int kDayLabel = 20326;
constexpr int kTimeLabel = 20327;
constexpr int kFromDateLabel = 20324;
constexpr int kToLabel = 20323;
constexpr int kAtLabel = 20321;
constexpr int kRepeatLabel = 20320;
constexpr int kFromTimeLabel = 20322;

constexpr ChoiceEntry kFrameEntries[] = {
    {3160, "immer", kFrameAlways}, {3162, "innerhalb eines Datumsfensters", kFrameBetweenDates}};
constexpr ChoiceEntry kDayEntries[] = {
    {3140, "t\xe4glich", kDayDaily},
    {3141, "in Abst\xe4nden von mehreren Tagen", kDayEveryNDays},
    {3142,
     "w\xf6"
     "chentlich",
     kDayWeekly},
    {3143, "monatlich, an bestimmten Tagen", kDayMonthlyDays},
    {3144, "monatlich, an festen Wochentagen", kDayMonthlyWeekdays},
    {3145, "j\xe4hrlich", kDayYearly}};
constexpr ChoiceEntry kTimeEntries[] = {
    {3150, "einmalig zu einer festen Zeit", kTimeFixed},
    {3151, "wiederholt innerhalb eines Zeitfensters", kTimeRepeated}};
constexpr ChoiceEntry kUnitEntries[] = {
    {3120, "Sekunden", kTuSeconds}, {3121, "Minuten", kTuMinutes}, {3122, "Stunden", kTuHours}};

QDate toQDate(const DATETIME& value) {
    return QDate(value.year, value.month, value.day);
}
QTime toQTime(const DATETIME& value) {
    return QTime(value.hour, value.minute, value.second);
}

// dateOf keeps only the date part and timeOf zeros the date fields, so each DATETIME carries just
// the half its control edits.
DATETIME dateOf(const QDate& date) {
    return makeDateTime(date.year(), date.month(), date.day());
}
DATETIME timeOf(const QTime& time) {
    return makeDateTime(0, 0, 0, time.hour(), time.minute(), time.second());
}

QFormLayout* plainForm(QWidget* panel) {
    auto* form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    return form;
}

} // namespace

TimerDialog::TimerDialog(QWidget* parent, EVENT_TIMER& timer, const DialogContext& context)
    : ObjectDialog(parent, timer, context,
                   kCommonName | kCommonActive | kCommonCreateVars | kCommonQualifier),
      m_timer(timer) {
    auto* form = new QFormLayout;
    m_frameMode = new QComboBox;
    fillChoices(*m_frameMode, context.catalogue, kFrameEntries);
    m_framePanels = new QStackedWidget;
    // Page 0 is blank; page 1 holds the two date fields and is shown only for kFrameBetweenDates.
    m_framePanels->addWidget(new QWidget);
    m_framePanels->addWidget(buildFramePanel());
    form->addRow(text(kFrameLabel, "Zeitraum:"), m_frameMode);
    form->addRow(QString(), m_framePanels);

    m_dayMode = new QComboBox;
    fillChoices(*m_dayMode, context.catalogue, kDayEntries);
    // TimerDayPanels is not a widget, so it is held by unique_ptr while its stack is placed in the
    // form below.
    m_days = std::make_unique<TimerDayPanels>(context.catalogue, infoText("DateCtrlFormatDM"));
    form->addRow(text(kDayLabel, "Tage:"), m_dayMode);
    form->addRow(QString(), m_days->stack());

    m_timeMode = new QComboBox;
    fillChoices(*m_timeMode, context.catalogue, kTimeEntries);
    m_timePanels = new QStackedWidget;
    m_timePanels->addWidget(new QWidget);
    m_timePanels->addWidget(buildFixedTimePanel());
    m_timePanels->addWidget(buildRepeatedTimePanel());
    form->addRow(text(kTimeLabel, "Uhrzeit:"), m_timeMode);
    form->addRow(QString(), m_timePanels);
    body()->addLayout(form);
    body()->addStretch(1);

    // Loading before the connections below keeps the selections made here from triggering
    // showPanels; the explicit call afterwards syncs the pages once.
    load(timer.settings());
    for (QComboBox* box : {m_frameMode, m_dayMode, m_timeMode}) {
        connect(box, &QComboBox::currentIndexChanged, this, [this] { showPanels(); });
    }
    showPanels();
}

TimerDialog::~TimerDialog() = default;

QWidget* TimerDialog::buildFramePanel() {
    auto* panel = new QWidget;
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    const QString format = infoText("DateCtrlFormatDMY");
    for (QDateEdit** field : {&m_dateFrom, &m_dateTo}) {
        *field = new QDateEdit;
        (*field)->setDisplayFormat(format);
        (*field)->setCalendarPopup(true);
        (*field)->setDateRange(QDate(1600, 1, 1), QDate(9999, 12, 31));
    }
    row->addWidget(new QLabel(text(kFromDateLabel, "vom")));
    row->addWidget(m_dateFrom);
    row->addWidget(new QLabel(text(kToLabel, "bis")));
    row->addWidget(m_dateTo);
    row->addStretch(1);
    return panel;
}

QWidget* TimerDialog::buildFixedTimePanel() {
    auto* panel = new QWidget;
    plainForm(panel)->addRow(text(kAtLabel, "um"), timeWithPostfix(m_timeFix));
    return panel;
}

QWidget* TimerDialog::buildRepeatedTimePanel() {
    auto* panel = new QWidget;
    auto* form = plainForm(panel);
    auto* repeat = new QHBoxLayout;
    m_repeatCount = new QSpinBox;
    // A stored count of 0 is clamped to 1 when loaded, since the range starts at 1.
    m_repeatCount->setRange(1, 99999);
    m_unit = new QComboBox;
    // context() comes from ObjectDialog, whose constructor has already run.
    fillChoices(*m_unit, context().catalogue, kUnitEntries);
    repeat->addWidget(m_repeatCount);
    repeat->addWidget(m_unit);
    repeat->addStretch(1);
    form->addRow(text(kRepeatLabel, "Wiederholung alle"), repeat);
    form->addRow(text(kFromTimeLabel, "von"), timeWithPostfix(m_timeFrom));
    form->addRow(text(kToLabel, "bis"), timeWithPostfix(m_timeTo));
    return panel;
}

QWidget* TimerDialog::timeWithPostfix(QTimeEdit*& picker) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    picker = new QTimeEdit;
    picker->setDisplayFormat(infoText("TimeCtrlFormatHM"));
    auto* postfix = new QLabel;
    layout->addWidget(picker);
    layout->addWidget(postfix);
    layout->addStretch(1);
    // The label reads PostfixAm for hours 0 to 11 and PostfixPm from 12 on, so 11:59 gives the am
    // text and 12:00 the pm one.
    const auto update = [this, postfix](QTime time) {
        postfix->setText(infoText(time.hour() < 12 ? "PostfixAm" : "PostfixPm"));
    };
    // Using postfix as the connection's context ends the connection when the label is destroyed.
    // The direct call sets the text for the starting time.
    connect(picker, &QTimeEdit::timeChanged, postfix, update);
    update(picker->time());
    return row;
}

void TimerDialog::load(const TimerSettings& settings) {
    selectChoice(*m_frameMode, settings.frameMode);
    selectChoice(*m_dayMode, settings.dayMode);
    selectChoice(*m_timeMode, settings.timeMode);
    m_dateFrom->setDate(toQDate(settings.dateFrom));
    m_dateTo->setDate(toQDate(settings.dateTo));
    m_days->load(settings);
    m_timeFix->setTime(toQTime(settings.timeFix));
    m_timeFrom->setTime(toQTime(settings.timeFrom));
    m_timeTo->setTime(toQTime(settings.timeTo));
    m_repeatCount->setValue(settings.repeatCount);
    selectChoice(*m_unit, settings.repeatUnit);
}

void TimerDialog::showPanels() {
    // Only kFrameBetweenDates shows the date page. kTimeFixed shows page 1, kTimeRepeated page 2,
    // and any other value the blank page 0.
    m_framePanels->setCurrentIndex(choiceValue(*m_frameMode) == kFrameBetweenDates ? 1 : 0);
    m_days->showMode(choiceValue(*m_dayMode));
    const int timeMode = choiceValue(*m_timeMode);
    m_timePanels->setCurrentIndex(timeMode == kTimeFixed ? 1 : timeMode == kTimeRepeated ? 2 : 0);
}

TimerSettings TimerDialog::settingsFromControls() const {
    // Starting from the timer's settings keeps fields that no control shows. Every control is read
    // whatever mode is chosen, so hidden panels keep their values too.
    TimerSettings settings = m_timer.settings();
    settings.frameMode = choiceValue(*m_frameMode, kFrameAlways);
    settings.dateFrom = dateOf(m_dateFrom->date());
    settings.dateTo = dateOf(m_dateTo->date());
    settings.dayMode = choiceValue(*m_dayMode, kDayDaily);
    m_days->store(settings);
    settings.timeMode = choiceValue(*m_timeMode, kTimeFixed);
    settings.timeFix = timeOf(m_timeFix->time());
    settings.timeFrom = timeOf(m_timeFrom->time());
    settings.timeTo = timeOf(m_timeTo->time());
    settings.repeatCount = m_repeatCount->value();
    settings.repeatUnit = choiceValue(*m_unit, kTuSeconds);
    return settings;
}

bool TimerDialog::validate() {
    const TimerDayFault fault = m_days->check(choiceValue(*m_dayMode));
    // With no fault key the dialog may close; otherwise the result of refuse, given the message
    // key and the control to focus, decides.
    return fault.key.empty() || refuse(fault.key, fault.focus);
}

void TimerDialog::apply() {
    m_timer.setSettings(settingsFromControls());
}

bool openTimerDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    // The object must be an EVENT_TIMER for this cast.
    TimerDialog dialog(parent, static_cast<EVENT_TIMER&>(object), context);
    return runObjectDialog(dialog);
}

} // namespace ravelin
