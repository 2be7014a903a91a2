/*
 * Runs an XML action: Start expands the content setting into one shared string, parses the records
 * of the data tag into m_records, and Status then stores one record per call as result variables.
 * Variable names are built ahead: m_results is rebuilt at each start for the record number and
 * text, and keeps a set of names per attribute, found by position first and then by name. Each
 * attribute value is stored as text, and also as an integer or as date parts when it reads as one.
 * finish, EndRun, PrepareRun and a missing store clear the records.
 */
#include "objects/data/action_xml.h"

#include "core/calendar.h"
#include "core/calendar_arithmetic.h"
#include "core/comparison.h"
#include "core/date_text.h"
#include "core/result_writer.h"
#include "core/run_context.h"
#include "core/taskpool.h"
#include "core/user_interface.h"
#include "core/varlist.h"
#include "objects/data/record_fields.h"
#include "platform/decimal_text.h"
#include "xml/xml_document.h"

#include <algorithm>

namespace ravelin {

namespace {

using S = XmlSettings;
using enum ACTION_XML::PropertyId;
using enum PropertyStorage;

constexpr auto kXmlTable = settingsTable<S>({
    {"Content", kPropContent, Attribute, codec::text<&S::content>()},
    {"DataTag", kPropDataTag, Attribute, codec::text<&S::dataTag>(99)},
    {"MultiExecute", kPropMultiExecute, Attribute, codec::flag<&S::multiExecute>()},
    {"StopOnEOF", kPropStopOnEof, Attribute, codec::flag<&S::stopOnEof>()},
});
static_assert(isSortedByName(kXmlTable));

constexpr std::size_t kMaxDataTag = 99;
constexpr DatePartNames kDateParts = {"year", "month", "day", "hour", "minute", "second"};

// The date and time a value reads as, when it is a valid one. Its year, the number it starts
// with, is valid only from 1600 on and so begins with four digits: most values that are no date
// fail here, before the whole reading.
std::optional<DATETIME> dateTimeOf(std::string_view text) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Values like '42' or 'v1.2' fail this check without a full reading; four leading digits still
    // have to pass the full reading.
    if (text.size() < 4 || !std::all_of(text.begin(), text.begin() + 4, isDigit)) {
        return std::nullopt;
    }
    DATETIME value = clearedDateTime();
    readDateTime(text, value);
    // Date and time must both be valid, so a good date with an impossible time yields no date
    // parts.
    if (!isValidDate(value) || !isValidTime(value)) {
        return std::nullopt;
    }
    return value;
}

// Attribute names beyond this many in one run are forgotten and made anew, so that a document
// with ever new names cannot make each lookup longer.
constexpr std::size_t kMaxRememberedAttributes = 256;

} // namespace

bool isIntegerText(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) {
        ++at;
    }
    if (at < text.size() && text[at] == '-') {
        ++at;
    }
    // Example: '  -42' passes, while '4.2' and '42 ' fail at the dot and at the trailing space.
    return text.find_first_not_of("0123456789", at) == std::string_view::npos;
}

// The integer slot is the text name plus '.int', and the date-part slots come from the same name
// with kDateParts.
ACTION_XML::AttributeResults::AttributeResults(std::string_view qualifier, std::string_view name)
    : attribute(name), text(resultName(qualifier, name)),
      integer(std::string(ResultName(qualifier, name).append(".int").view())),
      dateParts(datePartSlots(qualifier, name, kDateParts)) {}

ACTION_XML::RecordResults::RecordResults(std::string_view qualifier, std::string_view dataTag)
    : recordNr(resultName(qualifier, "RecordNr")), text(resultName(qualifier, dataTag)) {}

ACTION_XML::~ACTION_XML() = default;

PropertyTable ACTION_XML::ownProperties() const {
    return kXmlTable;
}

int ACTION_XML::PrepareRun() {
    m_records.clear();
    m_next = 0;
    m_status = kStatusFinished;
    m_recordNr = 0;
    return WithSettings::PrepareRun();
}

void ACTION_XML::Start(VARLIST& variables) {
    WithSettings::Start(variables);
    m_records.clear();
    m_next = 0;
    m_status = kStatusFinished;
    m_recordNr = 0;
    // The tag is cut to kMaxDataTag characters, and m_results is rebuilt from it and the qualifier
    // on every start.
    m_dataTag = variables.expand(settings().dataTag).substr(0, kMaxDataTag);
    m_results.emplace(qualifier(), m_dataTag);
    ResultWriter results(variables, {qualifier(), clearVars(), createVars()}, returncode::kNone);
    results.setText("DataTag", m_dataTag);
    // The content is a whole document, often read from a file into a variable: it may be as
    // large as a document file may be. Walking it in place keeps one copy of it, not two.
    std::shared_ptr<const std::string> content =
        variables.expandShared(settings().content, kMaxXmlFileBytes);
    // Blank content is logged at level 3, while a parse error below goes to an error box instead.
    if (isBlankText(*content)) {
        log(3, "XmlContentEmpty", &variables);
        variables.setReturnCode(returncode::kError);
        return;
    }
    const XmlResult parsed = m_records.open(std::move(content), m_dataTag);
    if (!parsed.ok()) {
        // The box shows the action's name and the line and column of the failure; without a run
        // context only the Error return code records it.
        if (const RunContext* run = job().runContext()) {
            run->ui.errorBox(BoxKind::Error, xmlStatusKey(parsed.status),
                             {name(), std::to_string(parsed.line), std::to_string(parsed.column)});
        }
        variables.setReturnCode(returncode::kError);
        return;
    }
    m_status = kStatusRunning;
}

int ACTION_XML::Status() {
    if (m_status != kStatusRunning) {
        return m_status;
    }
    VARLIST* store = runVariables();
    if (store == nullptr) {
        m_records.clear();
        return m_status = kStatusFinished;
    }
    // m_next indexes the next record; once it reaches the count, the data is out.
    if (m_next >= m_records.size()) {
        return finish(*store, returncode::kOutOfData,
                      settings().stopOnEof ? kStatusFinishedStop : kStatusFinished);
    }
    ++m_recordNr;
    // m_recordNr counts from 1 and m_next from 0, so the first record read is index 0, stored as
    // record 1.
    storeRecord(*store, m_records.read(m_next++));
    if (!settings().multiExecute) {
        return finish(*store, returncode::kOk, kStatusFinished);
    }
    store->setReturnCode(returncode::kOk);
    return kStatusMulti;
}

int ACTION_XML::finish(VARLIST& store, int returnCode, int status) {
    m_records.clear();
    if (createVars()) {
        store.setIntegerOfResult(qualifier(), "RecordNr", m_recordNr);
    }
    store.setReturnCode(returnCode);
    return m_status = status;
}

void ACTION_XML::storeRecord(VARLIST& store, const XmlRecord& record) {
    if (!createVars()) {
        return;
    }
    store.setInteger(m_results->recordNr, m_recordNr);
    store.setText(m_results->text, record.text);
    for (std::size_t place = 0; place < record.attributes.size(); ++place) {
        const std::string_view value = record.attributes[place].value;
        AttributeResults& results = resultsOf(record.attributes[place].name, place);
        store.setText(results.text, value);
        // One value may set all three: '-42' gives text and integer, and a date-like value adds
        // its parts.
        if (isIntegerText(value)) {
            store.setInteger(results.integer, parseDecimal(value));
        }
        if (const std::optional<DATETIME> date = dateTimeOf(value)) {
            setDateParts(store, results.dateParts, *date);
        }
    }
}

ACTION_XML::AttributeResults& ACTION_XML::resultsOf(std::string_view attribute, std::size_t place) {
    std::vector<AttributeResults>& known = m_results->attributes;
    // The attribute at the same place as before is tried first, which hits at once when records
    // list their attributes in the same order; otherwise every known name is compared.
    if (place < known.size() && known[place].attribute == attribute) {
        return known[place];
    }
    for (AttributeResults& results : known) {
        if (results.attribute == attribute) {
            return results;
        }
    }
    // At kMaxRememberedAttributes names the whole list is cleared rather than pruned, and names
    // seen again are rebuilt.
    if (known.size() >= kMaxRememberedAttributes) {
        known.clear();
    }
    return known.emplace_back(qualifier(), attribute);
}

void ACTION_XML::EndRun() {
    m_records.clear();
    m_status = kStatusFinished;
    WithSettings::EndRun();
}

std::string ACTION_XML::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "DataTag", DataType::Text);
    declareResultVariable(declarations, "RecordNr", DataType::Integer);
    return declarations;
}

std::vector<InfoRow> ACTION_XML::FillInfoList(const Catalogue& catalogue) const {
    return infoList(catalogue).info("XmlOptions",
                                    settings().multiExecute ? "XmlMultiExec" : "XmlSingleExec");
}

} // namespace ravelin
