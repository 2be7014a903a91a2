#pragma once

// Parses an XML text and hands each element with a chosen tag on as variables, one element per
// Status call: the element's text under the tag's name and each attribute under its own name,
// integers and dates also in their read forms.

#include "core/object_families.h"
#include "core/varlist.h"
#include "core/with_settings.h"
#include "objects/data/record_fields.h"
#include "xml/xml_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ravelin {

struct XmlSettings {
    std::string content{}; // the XML text; may hold references
    std::string dataTag{}; // may hold references
    bool multiExecute = false;
    bool stopOnEof = true;
    friend bool operator==(const XmlSettings&, const XmlSettings&) = default;
};

class ACTION_XML final : public WithSettings<ACTION, XmlSettings> {
public:
    enum PropertyId {
        kPropContent = 520,
        kPropDataTag = 521,
        kPropMultiExecute = 522,
        kPropStopOnEof = 523,
    };

    using WithSettings::WithSettings;
    ~ACTION_XML() override;

    PropertyTable ownProperties() const override;

    // Forgets a document left from a previous run.
    int PrepareRun() override;
    // Parses the text. A blank text leaves return code Error and a level-3 line; text that is
    // not well-formed shows the XML error box with line and column and leaves Error.
    void Start(VARLIST& variables) override;
    // After a successful start, the next element with the data tag in document order (the root
    // never counts) per call: with MultiExecute kStatusMulti and Ok per element, then OutOfData
    // (finished, or kStatusFinishedStop with StopOnEOF); without it the first element finishes
    // with Ok.
    int Status() override;
    // Frees the document.
    void EndRun() override;
    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

private:
    // Records of one document mostly repeat their attributes, so the names of the variables
    // they give are built once per run and written through slots.
    struct AttributeResults {
        AttributeResults(std::string_view qualifier, std::string_view name);
        std::string attribute;
        VariableSlot text;
        VariableSlot integer;
        DatePartSlots dateParts;
    };
    struct RecordResults {
        RecordResults(std::string_view qualifier, std::string_view dataTag);
        VariableSlot recordNr;
        VariableSlot text;
        std::vector<AttributeResults> attributes;
    };

    void storeRecord(VARLIST& store, const XmlRecord& record);
    // The variables for an attribute, made at the attribute's first appearance in the run;
    // place is its position among the record's attributes, where it most likely was before.
    AttributeResults& resultsOf(std::string_view attribute, std::size_t place);
    int finish(VARLIST& store, int returnCode, int status);

    XmlRecords m_records;
    std::size_t m_next = 0;                 // index of the next record to deliver
    std::optional<RecordResults> m_results; // from the start of a run
    std::string m_dataTag;                  // as expanded at the start
    int m_status = kStatusFinished;
    std::int32_t m_recordNr = 0;
};

// True for an optional run of leading white space, an optional "-" and then only digits (none
// at all included).
bool isIntegerText(std::string_view text);

} // namespace ravelin
