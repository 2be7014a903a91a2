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

#include <new>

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

// The date and time a value reads as, when it is a valid one.
std::optional<DATETIME> dateTimeOf(std::string_view text) {
    DATETIME value = clearedDateTime();
    readDateTime(text, value);
    if (!isValidDate(value) || !isValidTime(value)) {
        return std::nullopt;
    }
    return value;
}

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
    return text.find_first_not_of("0123456789", at) == std::string_view::npos;
}

ACTION_XML::~ACTION_XML() = default;

PropertyTable ACTION_XML::ownProperties() const {
    return kXmlTable;
}

int ACTION_XML::PrepareRun() {
    m_document.reset();
    m_position = nullptr;
    m_status = kStatusFinished;
    m_recordNr = 0;
    return WithSettings::PrepareRun();
}

void ACTION_XML::Start(VARLIST& variables) {
    WithSettings::Start(variables);
    m_document.reset();
    m_position = nullptr;
    m_status = kStatusFinished;
    m_recordNr = 0;
    m_dataTag = variables.expand(settings().dataTag).substr(0, kMaxDataTag);
    ResultWriter results(variables, {qualifier(), clearVars(), createVars()}, returncode::kNone);
    results.setText("DataTag", m_dataTag);
    // The content is a whole document, often read from a file into a variable: it may be as
    // large as a document file may be.
    std::string content = variables.expand(settings().content, kMaxXmlFileBytes);
    if (isBlankText(content)) {
        log(3, "XmlContentEmpty", &variables);
        variables.setReturnCode(returncode::kError);
        return;
    }
    auto document = std::make_unique<XmlCtlDocument>();
    XmlResult parsed;
    try {
        parsed = document->ParseOwnedText(std::move(content));
    } catch (const std::bad_alloc&) {
        parsed.status = xmlstatus::kAllocMemory;
    }
    if (!parsed.ok()) {
        if (const RunContext* run = job().runContext()) {
            run->ui.errorBox(BoxKind::Error, xmlStatusKey(parsed.status),
                             {name(), std::to_string(parsed.line), std::to_string(parsed.column)});
        }
        variables.setReturnCode(returncode::kError);
        return;
    }
    m_document = std::move(document);
    m_position = &m_document->Root();
    m_status = kStatusRunning;
}

int ACTION_XML::Status() {
    if (m_status != kStatusRunning) {
        return m_status;
    }
    VARLIST* store = runVariables();
    const XmlCtlElement* next =
        store == nullptr ? nullptr : m_position->FindNextInDocument(m_dataTag);
    if (store == nullptr) {
        m_document.reset();
        return m_status = kStatusFinished;
    }
    if (next == nullptr) {
        return finish(*store, returncode::kOutOfData,
                      settings().stopOnEof ? kStatusFinishedStop : kStatusFinished);
    }
    m_position = next;
    ++m_recordNr;
    storeElement(*store, *next);
    if (!settings().multiExecute) {
        return finish(*store, returncode::kOk, kStatusFinished);
    }
    store->setReturnCode(returncode::kOk);
    return kStatusMulti;
}

int ACTION_XML::finish(VARLIST& store, int returnCode, int status) {
    m_document.reset();
    m_position = nullptr;
    if (createVars()) {
        store.setIntegerOfResult(qualifier(), "RecordNr", m_recordNr);
    }
    store.setReturnCode(returnCode);
    return m_status = status;
}

void ACTION_XML::storeElement(VARLIST& store, const XmlCtlElement& element) const {
    if (!createVars()) {
        return;
    }
    store.setIntegerOfResult(qualifier(), "RecordNr", m_recordNr);
    store.setTextOfResult(qualifier(), m_dataTag, element.text());
    for (const XmlCtlAttribute* attribute = element.FirstAttribute(); attribute != nullptr;
         attribute = attribute->NextAttribute()) {
        const std::string_view name = attribute->name();
        const std::string_view value = attribute->value();
        const ResultName resultName(qualifier(), name);
        store.setText(resultName.view(), value);
        if (isIntegerText(value)) {
            store.setInteger(ResultName(resultName).append(".int").view(), parseDecimal(value));
        }
        if (const std::optional<DATETIME> date = dateTimeOf(value)) {
            setDateParts(store, qualifier(), name, *date, kDateParts);
        }
    }
}

void ACTION_XML::EndRun() {
    m_document.reset();
    m_position = nullptr;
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
