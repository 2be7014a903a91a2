/*
 * Tests the XML action, which walks a document given as text and delivers each element of its data
 * tag as one record. For each record it sets the element's content under the tag's name, each
 * attribute as a text, and integer and date forms where a value is whole, and it counts records in
 * RecordNr. walker builds an action whose content starts with the XML declaration, and walk drives
 * it and collects each record's id. Each test calls Start once and then calls Status repeatedly:
 * each call delivers the next record or finishes the walk.
 */
#include "objects/action_run_fixture.h"
#include "objects/data/action_xml.h"

namespace ravelin {
namespace {

constexpr const char* kHeader = "<?xml version=\"1.0\"?>\n";

class XmlActionTest : public ActionRunTest {
protected:
    // Adds the action to the job and puts kHeader in front of the content so that tests can pass
    // bare markup. The returned reference stays valid because the job owns the object, and
    // multiExecute and stopOnEof default to true.
    ACTION_XML& walker(std::string content, std::string dataTag, bool multiExecute = true,
                       bool stopOnEof = true) {
        auto& action = add<ACTION_XML>(KindCode::Xml);
        action.setSettings(
            {kHeader + std::move(content), std::move(dataTag), multiExecute, stopOnEof});
        return action;
    }
    // The value of attribute "id" of every element delivered, then the final status.
    std::vector<std::string> walk(ACTION_XML& action) {
        action.Start(store);
        std::vector<std::string> seen;
        // The 50-entry cap ends the loop even if the action never leaves kStatusMulti, so a faulty
        // walk fails the comparison instead of hanging the test.
        for (int status = kStatusMulti; status == kStatusMulti && seen.size() < 50;) {
            status = action.Status();
            // The last record of a walk with multiExecute false comes with kStatusFinished, so
            // that status still records an id, as it does for kStatusMulti. Any other status is
            // recorded as "end", and "-" stands for a record without an id.
            seen.push_back(status == kStatusMulti || status == kStatusFinished
                               ? store.textOf("id").value_or("-")
                               : "end");
            // Removing id before the next call makes a record without an id show "-" rather than
            // the id of the previous record.
            store.remove("id");
        }
        return seen;
    }
    std::string textOf(const std::string& name) const { return store.textOf(name).value_or("-"); }
};

// The first record gives id "7", an Integer id.int of 7, and d split into six texts that keep
// their leading zeros ("03", "05").
TEST_F(XmlActionTest, AttributesBecomeTextsWithTheirIntegerAndDateForms) {
    auto& action = walker("<data><r id=\"7\" d=\"2024-03-05 13:45:10\">first</r>"
                          "<r id=\"x\"/></data>",
                          "r");
    action.Start(store);
    ASSERT_EQ(action.Status(), kStatusMulti);
    EXPECT_EQ(store.returnCode(), returncode::kOk);
    EXPECT_EQ(textOf("r"), "first");
    EXPECT_EQ(textOf("id"), "7");
    EXPECT_EQ(store.typeOf("id.int"), DataType::Integer);
    EXPECT_EQ(store.numberOf("id.int"), 7);
    const std::vector<std::string> parts = {textOf("d.year"),   textOf("d.month"),
                                            textOf("d.day"),    textOf("d.hour"),
                                            textOf("d.minute"), textOf("d.second")};
    EXPECT_EQ(parts, (std::vector<std::string>{"2024", "03", "05", "13", "45", "10"}));
    EXPECT_EQ(store.numberOf("RecordNr"), 1);

    // The store is cleared so that the second record shows only what it sets itself: "x" is no
    // integer and the element has no d attribute.
    store.clear();
    ASSERT_EQ(action.Status(), kStatusMulti);
    EXPECT_EQ(textOf("id"), "x");
    EXPECT_EQ(store.find("id.int"), nullptr);
    EXPECT_EQ(store.find("d"), nullptr);
    // The call after the last record returns kStatusFinishedStop with kOutOfData because stopOnEof
    // defaults to true. RecordNr stays 2, since it counts only delivered records.
    EXPECT_EQ(action.Status(), kStatusFinishedStop);
    EXPECT_EQ(store.returnCode(), returncode::kOutOfData);
    EXPECT_EQ(store.numberOf("RecordNr"), 2);
}

// The attributes come in a different order in each record, and 300 further records each bring a
// new name (n0 to n299). Each name must still reach its own variable under the qualifier.
TEST_F(XmlActionTest, AttributesInAnyOrderAndEverNewNamesReachTheirVariables) {
    std::string records = "<r b=\"1\" a=\"2\" d=\"2024-03-05\">x</r><r a=\"3\" c=\"4\" b=\"5\"/>";
    for (int i = 0; i < 300; ++i) {
        records += "<r n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"/>";
    }
    auto& action = walker("<d>" + records + "</d>", "r");
    // With the qualifier "Q", every result name gets the "Q." prefix, RecordNr included.
    action.SetPropertyByName("Qualifier", "Q");
    action.Start(store);
    ASSERT_EQ(action.Status(), kStatusMulti);
    // The first record gives a=2, b=1, content "x" and a d day of "05", which join to "21x05".
    EXPECT_EQ(textOf("Q.a") + textOf("Q.b") + textOf("Q.r") + textOf("Q.d.day"), "21x05");
    ASSERT_EQ(action.Status(), kStatusMulti);
    EXPECT_EQ(textOf("Q.a") + textOf("Q.b") + textOf("Q.c"), "354");
    EXPECT_EQ(store.numberOf("Q.c.int"), 4);
    // The second element is empty, so Q.r is reset to "" instead of keeping the "x" of the record
    // before it.
    EXPECT_EQ(textOf("Q.r"), "");
    while (action.Status() == kStatusMulti) {
    }
    EXPECT_EQ(textOf("Q.n0") + "," + textOf("Q.n299"), "0,299");
    EXPECT_EQ(store.numberOf("Q.n299.int"), 299);
    // RecordNr is 2 + 300 = 302.
    EXPECT_EQ(store.numberOf("Q.RecordNr"), 302);
}

// Integers: an empty value and a lone "-" both read as 0, and leading spaces are allowed, but
// "12a" and "1.5" are refused. Dates: only the year-month-day form with a real calendar day
// counts, so 2023-02-29 and hour 24 fail. 1599-12-31 and 0999-12-31 are refused while 01600-01-01
// is taken, and a leading sign or space is refused.
TEST_F(XmlActionTest, ValuesReadAsIntegersAndDatesOnlyWhenTheyAreWhole) {
    struct Case {
        const char* value;
        bool integer;
        int number;
        bool date;
    };
    const Case cases[] = {
        {"", true, 0, false},
        {"  -12", true, -12, false},
        {"-", true, 0, false},
        {"12a", false, 0, false},
        {"1.5", false, 0, false},
        {"2024-02-29", false, 0, true},
        {"2023-02-29", false, 0, false},
        {"2024-03-05 24:00:00", false, 0, false},
        {"1599-12-31", false, 0, false},
        {"05.03.2024", false, 0, false},
        {"01600-01-01", false, 0, true},
        {"0999-12-31", false, 0, false},
        {"-2024-03-05", false, 0, false},
        {" 2024-03-05", false, 0, false},
    };
    for (const Case& c : cases) {
        store.clear();
        // multiExecute is false, so the single element ends the walk with kStatusFinished on the
        // first Status call.
        auto& action = walker(std::string("<data><r v=\"") + c.value + "\"/></data>", "r", false);
        action.Start(store);
        EXPECT_EQ(action.Status(), kStatusFinished);
        EXPECT_EQ(store.find("v.int") != nullptr, c.integer) << c.value;
        // The cases that are no integer expect 0, which is also what numberOf gives for the absent
        // v.int.
        EXPECT_EQ(store.numberOf("v.int"), c.number) << c.value;
        EXPECT_EQ(store.find("v.year") != nullptr, c.date) << c.value;
    }
}

// The root is also an r, but only r elements below it are records. They come depth first, so
// record 2, which is nested inside x within record 1, comes before record 3.
TEST_F(XmlActionTest, TheRootIsNeverARecordAndNestedRecordsComeInDocumentOrder) {
    auto& action = walker("<r id=\"0\"><r id=\"1\"><x><r id=\"2\"/></x></r><r id=\"3\"/></r>", "r");
    EXPECT_EQ(walk(action), (std::vector<std::string>{"1", "2", "3", "end"}));
}

// Without multiExecute the walk ends after the first element with kOk, not kOutOfData.
TEST_F(XmlActionTest, WithoutMultiExecuteTheFirstElementEndsWithOk) {
    auto& action = walker("<d><r id=\"1\"/><r id=\"2\"/></d>", "r", false);
    EXPECT_EQ(walk(action), (std::vector<std::string>{"1"}));
    EXPECT_EQ(store.returnCode(), returncode::kOk);
}

// kOutOfData is set in both modes. stopOnEof only decides between kStatusFinishedStop and
// kStatusFinished.
TEST_F(XmlActionTest, NoElementOfTheTagGivesOutOfDataAndStopsOnlyWithStopOnEof) {
    for (const bool stopOnEof : {true, false}) {
        auto& action = walker("<d><x/></d>", "r", true, stopOnEof);
        action.Start(store);
        EXPECT_EQ(action.Status(), stopOnEof ? kStatusFinishedStop : kStatusFinished);
        EXPECT_EQ(store.returnCode(), returncode::kOutOfData);
        EXPECT_EQ(store.numberOf("RecordNr"), 0);
    }
}

// Braced names in the content and in the data tag are expanded from variables, and the DataTag
// result holds the expanded tag.
TEST_F(XmlActionTest, ContentAndDataTagTakeVariables) {
    store.setText("Tag", "item");
    store.setText("Doc", std::string(kHeader) + "<d><item id=\"5\">five</item></d>");
    auto& action = add<ACTION_XML>(KindCode::Xml);
    action.setSettings({"{Doc}", "{Tag}", true, true});
    action.Start(store);
    EXPECT_EQ(action.Status(), kStatusMulti);
    EXPECT_EQ(textOf("item"), "five");
    EXPECT_EQ(textOf("DataTag"), "item");
}

// The document is grown past three times kMaxExpansionSize, about 212 bytes per element. Content
// that is exactly "{Doc}" must be taken whole, with no message box, so that the last item is still
// found.
TEST_F(XmlActionTest, ADocumentInAVariableIsTakenWholeBeyondTheExpansionBound) {
    std::string doc = std::string(kHeader) + "<d>";
    while (doc.size() <= 3 * kMaxExpansionSize) {
        doc += "<x note=\"" + std::string(200, 'n') + "\"/>";
    }
    doc += "<item id=\"last\"/></d>";
    store.setText("Doc", doc);
    auto& action = add<ACTION_XML>(KindCode::Xml);
    action.setSettings({"{Doc}", "item", true, true});
    action.Start(store);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxKeys().front();
    EXPECT_EQ(action.Status(), kStatusMulti);
    EXPECT_EQ(textOf("id"), "last");
}

// Each item's text is kSharedValueSize long. After Start, overwriting Doc with "z" bytes and then
// removing it must not change the later records b and c.
TEST_F(XmlActionTest, RecordsReadRightAfterTheFlowOverwritesOrDropsTheDocumentsVariable) {
    std::string doc = std::string(kHeader) + "<d>";
    for (const char* id : {"a", "b", "c"}) {
        doc += "<item id=\"" + std::string(id) + "\">" + std::string(kSharedValueSize, 't') +
               "</item>";
    }
    store.setText("Doc", doc + "</d>");
    auto& action = add<ACTION_XML>(KindCode::Xml);
    action.setSettings({"{Doc}", "item", true, true});
    action.Start(store);
    ASSERT_EQ(action.Status(), kStatusMulti);
    EXPECT_EQ(textOf("id"), "a");
    store.setText("Doc", std::string(doc.size(), 'z'));
    ASSERT_EQ(action.Status(), kStatusMulti);
    EXPECT_EQ(textOf("id"), "b");
    store.remove("Doc");
    ASSERT_EQ(action.Status(), kStatusMulti);
    EXPECT_EQ(textOf("id"), "c");
    EXPECT_EQ(textOf("item"), std::string(kSharedValueSize, 't'));
}

// Each case overrides the header-prefixed content that walker set, so blank and headless have no
// declaration.
TEST_F(XmlActionTest, BadTextGivesErrorWithTheLineOrTheBox) {
    auto& blank = walker("", "r");
    blank.setSettings({" \n", "r", true, true});
    blank.Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    // Whitespace-only content is reported as a run-info line, not as a box, and the walk finishes
    // with kError.
    EXPECT_EQ(ui.runInfoKeys(), std::vector<std::string>{"XmlContentEmpty"});
    EXPECT_EQ(blank.Status(), kStatusFinished);

    auto& broken = walker("<d>\n  <r></x>\n</d>", "r");
    broken.Start(store);
    EXPECT_EQ(store.returnCode(), returncode::kError);
    EXPECT_EQ(broken.Status(), kStatusFinished);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].key, "XmlCtlUnmatchingAntitag");
    EXPECT_EQ(ui.boxes[0].params, (std::vector<std::string>{broken.name(), "3", "8"}));

    auto& headless = walker("", "r");
    headless.setSettings({"<d/>", "r", true, true});
    headless.Start(store);
    // Content without the XML declaration is refused with the XmlCtlBadHeader box.
    EXPECT_EQ(ui.boxKeys().back(), "XmlCtlBadHeader");
}

// Every one of the 100000 nested r elements is a record because the root is d. The count must
// reach depth and then end with kOutOfData.
TEST_F(XmlActionTest, HugeAndOddlyEncodedDocumentsAreWalkedToTheEnd) {
    // Deep nesting must not exhaust the stack, neither in parsing nor in the walk.
    const int depth = 100000;
    std::string deep;
    for (int i = 0; i < depth; ++i) {
        deep += "<r>";
    }
    for (int i = 0; i < depth; ++i) {
        deep += "</r>";
    }
    auto& nested = walker("<d>" + deep + "</d>", "r");
    nested.Start(store);
    int records = 0;
    while (nested.Status() == kStatusMulti) {
        ++records;
    }
    EXPECT_EQ(records, depth);
    EXPECT_EQ(store.returnCode(), returncode::kOutOfData);

    // Latin-1 bytes in a document that claims UTF-8 are read as well as they go.
    auto& mislabelled = add<ACTION_XML>(KindCode::Xml);
    mislabelled.setSettings(
        {"<?xml version=\"1.0\" encoding=\"UTF8\"?><d><r id=\"M\xFCller\"/></d>", "r", true, true});
    mislabelled.Start(store);
    EXPECT_EQ(mislabelled.Status(), kStatusMulti);
    EXPECT_EQ(textOf("id").substr(0, 1), "M");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(XmlActionTest, FileFormKeepsEverySetting) {
    // The &#x22; reference and the line breaks make sure that escaping and whitespace survive the
    // round trip through the job text.
    auto& action = walker("<d a=\"&#x22;q\">\n <r/>\n</d>", "r", true, false);
    const std::string text = jobText(job, false);
    EXPECT_NE(text.find(" DataTag=\"r\" MultiExecute=\"1\" StopOnEOF=\"0\""), std::string::npos)
        << text;
    TASKPOOL copy(standardKinds());
    ASSERT_TRUE(pasteJobText(copy, text).ok());
    auto& pasted = dynamic_cast<ACTION_XML&>(*copy.objects().front());
    EXPECT_EQ(pasted.settings(), action.settings());
    // The pasted object is written only after clearSelection, so that its text can equal the text
    // of the original job.
    pasted.clearSelection();
    EXPECT_EQ(jobText(copy, false), text);
    // The result variables are DataTag as string and RecordNr as long, separated by a tab.
    EXPECT_EQ(action.ResultVariables(), "DataTag,string\tRecordNr,long");
    EXPECT_EQ(action.FillInfoList(catalogue).back(), (InfoRow{"XmlOptions", "XmlMultiExec"}));
}

} // namespace
} // namespace ravelin
