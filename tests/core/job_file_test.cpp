/*
 * Tests for reading and writing job files: loadJobFile, saveJobFile, jobText, pasteJobText and
 * copyJob, run on TASKPOOL jobs built from the test kinds. Each result passes through showFailure,
 * which returns whether the step succeeded and, on failure, shows a message box on the
 * RecordingUserInterface; the tests then check the recorded key and parameters. Job texts are
 * either built by hand from the small XML helpers here or made by saving a job built in code. The
 * tests cover the fixed save layout, byte-for-byte round trips, lenient loading (unknown tags,
 * attributes or child elements, trimmed and case-insensitive names), selected-only saves, pasting
 * with renaming, and that failed loads leave the job as it was.
 */
#include "core/job_file.h"
#include "core/taskpool.h"
#include "core/test_kinds.h"
#include "platform/cp1252.h"
#include "support/recording_user_interface.h"
#include "support/temporary_folder.h"
#include "xml/xml_document.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

using namespace testkinds;

// Reads the whole file in binary mode, so CR LF pairs and other bytes are compared exactly as
// written.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The smallest job file the loader accepts: a TASKPOOL root with only a version and a creator, and
// no grid, raster, objects or links.
const char kTemplate[] = "<?xml version=\"1.0\" ?>\n"
                         "<TASKPOOL Version=\"1.0.0.0\" Creator=\"Quillon\"/>\n";

// A job text with one object of each test family; extra object elements and links go in.
std::string jobXml(std::string_view objects, std::string_view links) {
    // The objects and links arguments are spliced in as they are, so callers pass already-built
    // element text with CR LF endings.
    return "<?xml version=\"1.0\"?>\r\n<TASKPOOL>\r\n <OBJECTS>\r\n" + std::string(objects) +
           " </OBJECTS>\r\n <LINKS>\r\n" + std::string(links) + " </LINKS>\r\n</TASKPOOL>\r\n";
}

// Builds one object element whose Name is an attribute and whose plugs sit in a PLUGS child.
std::string objectXml(std::string_view tag, std::string_view name, std::string_view plugs) {
    return "  <" + std::string(tag) + " Name=\"" + std::string(name) + "\"><PLUGS>" +
           std::string(plugs) + "</PLUGS></" + std::string(tag) + ">\r\n";
}

// Each link is written active; plug numbers are the plug ids on the two objects.
std::string linkXml(std::string_view from, int fromPlug, std::string_view to, int toPlug) {
    return "  <LINK FromObject=\"" + std::string(from) + "\" FromPlug=\"" +
           std::to_string(fromPlug) + "\" ToObject=\"" + std::string(to) + "\" ToPlug=\"" +
           std::to_string(toPlug) + "\" Active=\"1\"/>\r\n";
}

// Plug sets matching the test kinds' shapes: an event has output 1; an action has input 1 on the
// 180 side and output 2.
const char kEventPlugs[] = "<PLUG Id=\"1\" Type=\"out\"/>";
const char kActionPlugs[] = "<PLUG Id=\"1\" Dir=\"180\"/><PLUG Id=\"2\" Type=\"out\"/>";

class JobFileTest : public ::testing::Test {
protected:
    std::filesystem::path write(std::string_view name, std::string_view bytes) {
        return folder.write(name, bytes);
    }
    // Message parameters carry paths as text in the form cp1252FromPath gives, so expected
    // parameters are built the same way.
    std::string pathText(const std::filesystem::path& path) { return cp1252FromPath(path); }

    TemporaryFolder folder;
    RecordingUserInterface ui;
    // Every test starts from an empty job that knows the test kinds.
    TASKPOOL job{testKinds()};
};

TEST_F(JobFileTest, NewJobTemplateLoadsWithDefaultsAndSavesTheFixedLayout) {
    // showFailure returns true only when loading succeeded, and then no message box is recorded.
    ASSERT_TRUE(showFailure(loadJobFile(job, write("new.atp", kTemplate)), ui));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(job.version(), "1.0.0.0");
    // The template names no raster or grid, so these are the job's defaults, 100 and 200; a fresh
    // load also leaves the job unmodified.
    EXPECT_EQ(job.raster(), 100);
    EXPECT_EQ(job.grid(), 200);
    EXPECT_FALSE(job.modified());

    auto saved = folder.path() / "saved.atp";
    ASSERT_TRUE(showFailure(saveJobFile(job, saved, false), ui));
    // The saved layout is fixed: a declared encoding, CR LF line ends, root attributes in
    // alphabetical order, Grid and Raster as child elements, empty OBJECTS and LINKS, and the
    // template's Creator dropped.
    EXPECT_EQ(readBytes(saved),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n"
              "<TASKPOOL Demo=\"0\" Name=\"\" ReadOnly=\"0\" Version=\"1.0.0.0\">\r\n"
              " <Grid>200</Grid>\r\n"
              " <Raster>100</Raster>\r\n"
              " <OBJECTS/>\r\n"
              " <LINKS/>\r\n"
              "</TASKPOOL>\r\n");
}

TEST_F(JobFileTest, SavedJobLoadsBackIdenticallyByteForByte) {
    // The name holds a non-ASCII byte, the object name holds XML special characters, and the body
    // holds a line break, so the round trip also checks escaping and encoding.
    job.SetPropertyByName("Name", "Nightly \xE4nderung");
    job.SetPropertyByName("Raster", "50");
    OBJECT& start = addObject(job, kTestEvent, "Start");
    OBJECT& copy = addObject(job, kTestAction, "Copy <files> & \"more\"");
    auto& action = static_cast<TestAction&>(copy);
    action.setSettings({.body = "line 1\r\nline 2", .mode = "fast"});
    copy.SetPropertyByName("Qualifier", "Q");
    copy.SetPropertyByName("ProtocolFile", "C:\\log\\{Sys.Date.YYYYMMDD}.txt");
    copy.moveTo({310, 420});
    copy.makeCurrent();
    copy.toggleBreakPoint();
    copy.findPlug(2)->setSide(kSideSouth);
    connect(job, start, copy).setActive(false);

    auto first = folder.path() / "first.atp";
    ASSERT_TRUE(showFailure(saveJobFile(job, first, false), ui));
    TASKPOOL loaded(testKinds());
    ASSERT_TRUE(showFailure(loadJobFile(loaded, first), ui));
    EXPECT_FALSE(loaded.modified());
    auto second = folder.path() / "second.atp";
    ASSERT_TRUE(showFailure(saveJobFile(loaded, second, false), ui));
    // Saving what was loaded must give the same bytes as the first save, so every saved setting is
    // read back unchanged.
    EXPECT_EQ(readBytes(first), readBytes(second));

    ASSERT_EQ(loaded.objectCount(), 2u);
    auto& loadedCopy = static_cast<TestAction&>(*loaded.objects()[1]);
    EXPECT_EQ(loadedCopy.settings().body, action.settings().body);
    EXPECT_EQ(loadedCopy.rect(), copy.rect());
    EXPECT_EQ(loadedCopy.selection(), kSelectCurrent);
    EXPECT_EQ(loadedCopy.findPlug(2)->dir(), kSideSouth);
    ASSERT_EQ(loaded.links().size(), 1u);
    EXPECT_FALSE(loaded.links()[0]->active());
    // The loaded link points at the loaded object, not at the object in the job it was saved from.
    EXPECT_EQ(&loaded.links()[0]->toObject(), &loadedCopy);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(JobFileTest, UnknownTagIsSkippedAndOnlyItsLinksDropped) {
    // GADGET is no known tag. Four links: two touch G, one names E as "e ", and one goes to plug
    // 7, which A lacks.
    std::string text =
        jobXml(objectXml("EVENT", "E", kEventPlugs) + objectXml("GADGET", "G", kActionPlugs) +
                   objectXml("ACTION", "A", kActionPlugs),
               linkXml("E", 1, "G", 1) + linkXml("G", 2, "A", 1) + linkXml("e ", 1, "A", 1) +
                   linkXml("E", 1, "A", 7));
    ASSERT_TRUE(showFailure(loadJobFile(job, write("job.atp", text)), ui));
    // G is skipped, so only E and A remain, in file order.
    ASSERT_EQ(job.objectCount(), 2u);
    EXPECT_EQ(job.objects()[0]->name(), "E");
    EXPECT_EQ(job.objects()[1]->name(), "A");
    ASSERT_EQ(job.links().size(), 1u); // the one with a trimmed, lower-case name
    EXPECT_EQ(job.links()[0]->fromObject().name(), "E");
}

TEST_F(JobFileTest, AttributesAndChildElementsAreInterchangeable) {
    // Raster and Body come as attributes; Name comes as a child element, both for the job and for
    // the action; the plug mixes Dir and Type attributes with a Pos child.
    std::string text = "<?xml version=\"1.0\"?>\r\n<TASKPOOL Raster=\"25\" Creator=\"x\">\r\n"
                       " <Name>Job</Name>\r\n <OBJECTS>\r\n"
                       "  <ACTION Body=\"from attribute\">\r\n   <Name>  Copy </Name>\r\n"
                       "   <PLUGS><PLUG Id=\"3\" Dir=\"west\" Type=\"OUT\"><Pos>40</Pos></PLUG>"
                       "</PLUGS>\r\n  </ACTION>\r\n </OBJECTS>\r\n</TASKPOOL>\r\n";
    ASSERT_TRUE(showFailure(loadJobFile(job, write("job.atp", text)), ui));
    EXPECT_EQ(job.raster(), 25);
    EXPECT_EQ(job.name(), "Job");
    ASSERT_EQ(job.objectCount(), 1u);
    auto& action = static_cast<TestAction&>(*job.objects()[0]);
    // Leading blanks of the child element's text are removed and the trailing blank is kept: "
    // Copy " becomes "Copy ".
    EXPECT_EQ(action.name(), "Copy ");
    EXPECT_EQ(action.settings().body, "from attribute");
    ASSERT_EQ(action.plugs().size(), 1u);
    const PLUG& plug = *action.plugs()[0];
    EXPECT_EQ(plug.dir(), kSideWest);
    EXPECT_EQ(plug.pos(), 40);
    EXPECT_EQ(plug.type(), PlugType::Output);
    // The file gives no Val, so the plug keeps the plain value.
    EXPECT_EQ(plug.val(), kPlugPlain);

    // On saving, plug settings become attributes in alphabetical order, with the side as a number
    // and the type in lower case, while the action's Body becomes a child element. The job's
    // Creator is not written.
    std::string saved = jobText(job, false);
    EXPECT_NE(saved.find("<PLUG Dir=\"180\" Id=\"3\" Pos=\"40\" Type=\"out\" Val=\"-1\"/>"),
              std::string::npos);
    EXPECT_NE(saved.find("<Body>from attribute</Body>"), std::string::npos);
    EXPECT_EQ(saved.find("Creator"), std::string::npos);
}

TEST_F(JobFileTest, LongTextsAreSavedCutTo1999Characters) {
    OBJECT& object = addObject(job, kTestAction, "A");
    // Both texts are 2500 characters long; what is saved is cut, so loading gives back only 1999
    // of each.
    static_cast<TestAction&>(object).setSettings({.body = std::string(2500, 'b')});
    object.SetPropertyByName("Qualifier", std::string(2500, 'q'));
    auto path = folder.path() / "long.atp";
    ASSERT_TRUE(showFailure(saveJobFile(job, path, false), ui));
    TASKPOOL loaded(testKinds());
    ASSERT_TRUE(showFailure(loadJobFile(loaded, path), ui));
    EXPECT_EQ(static_cast<TestAction&>(*loaded.objects()[0]).settings().body,
              std::string(1999, 'b'));
    EXPECT_EQ(loaded.objects()[0]->qualifier(), std::string(1999, 'q'));
}

TEST_F(JobFileTest, SelectedOnlySavesSelectedObjectsAndMarkedLinks) {
    job.SetPropertyByName("Grid", "300");
    OBJECT& a = addObject(job, kTestEvent, "A");
    OBJECT& b = addObject(job, kTestAction, "B");
    OBJECT& c = addObject(job, kTestAction, "C");
    OBJECT& d = addObject(job, kTestAction, "D");
    // Only b and c end up selected: b marked and c current. Among the links only c->d is marked.
    connect(job, a, b);
    connect(job, b, c);
    connect(job, c, d).setSelected(true);
    b.markSelected();
    c.makeCurrent();

    TASKPOOL copy(testKinds());
    // A selected-only text pasted into an empty job brings only the selected objects and the
    // marked links whose two ends are both selected.
    ASSERT_TRUE(showFailure(pasteJobText(copy, jobText(job, true)), ui));
    ASSERT_EQ(copy.objectCount(), 2u);
    EXPECT_EQ(copy.objects()[0]->name(), "B");
    EXPECT_EQ(copy.objects()[1]->name(), "C");
    EXPECT_TRUE(copy.links().empty()); // b->c was not marked, c->d leads outside
    // Job settings such as Grid are still written in a selected-only text.
    EXPECT_NE(jobText(job, true).find("<Grid>300</Grid>"), std::string::npos);
}

TEST_F(JobFileTest, PastingTwiceAddsRenamedCopiesLinkedAmongThemselves) {
    OBJECT& start = addObject(job, kTestEvent, "Start");
    OBJECT& copy = addObject(job, kTestAction, "Copy");
    connect(job, start, copy);
    start.makeCurrent();
    // The clipboard text holds the whole job: Start (current), Copy, and one link between them.
    std::string clipboard = jobText(job, false);

    // Each paste adds both objects with names made unique against the job, so the second copy gets
    // " 2" and the third " 3".
    ASSERT_TRUE(showFailure(pasteJobText(job, clipboard), ui));
    ASSERT_TRUE(showFailure(pasteJobText(job, clipboard), ui));
    std::vector<std::string> names;
    for (const auto& object : job.objects()) {
        names.push_back(object->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Start", "Copy", "Start 2", "Copy 2", "Start 3",
                                               "Copy 3"}));
    ASSERT_EQ(job.links().size(), 3u);
    // Each pasted link joins the two objects from the same paste, at positions 2i and 2i+1, and
    // comes in unselected.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(&job.links()[i]->fromObject(), job.objects()[2 * i].get());
        EXPECT_EQ(&job.links()[i]->toObject(), job.objects()[2 * i + 1].get());
        EXPECT_FALSE(job.links()[i]->selected());
    }
    EXPECT_EQ(job.objects()[2]->selection(), kSelectMarked); // was current in the clipboard
    // Copy 3 was plain in the clipboard and still comes in marked.
    EXPECT_EQ(job.objects()[5]->selection(), kSelectMarked);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(JobFileTest, PastingSomethingElseChangesNothingSilently) {
    addObject(job, kTestEvent, "Start");
    // Text that is no job gives false but shows no box; a document with another root element fails
    // the same way.
    EXPECT_FALSE(showFailure(pasteJobText(job, "just words"), ui));
    EXPECT_FALSE(showFailure(pasteJobText(job, "<?xml version=\"1.0\"?><AUTOMATION/>"), ui));
    EXPECT_EQ(job.objectCount(), 1u);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(JobFileTest, WrongRootShowsBadRootNode) {
    // A well-formed file with the wrong root: the box names the file path and the root the loader
    // expects.
    auto path = write("admin.eax", "<?xml version=\"1.0\"?>\r\n<AUTOMATION/>\r\n");
    EXPECT_FALSE(showFailure(loadJobFile(job, path), ui));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(ui.boxes[0].key, "BadRootNode");
    // The parameters are the file's path and the expected root name.
    EXPECT_EQ(ui.boxes[0].params, (std::vector<std::string>{pathText(path), "TASKPOOL"}));
}

TEST_F(JobFileTest, UnreadableFilesShowTheLibraryKeyWithPathLineAndColumn) {
    auto missing = folder.path() / "missing.atp";
    // A missing file gives FileExistsNot with line and column both "0".
    EXPECT_FALSE(showFailure(loadJobFile(job, missing), ui));
    auto broken = write("broken.atp", "<?xml version=\"1.0\"?>\r\n<TASKPOOL>\r\n <OBJECTS>\r\n"
                                      "</TASKPOOL>\r\n");
    EXPECT_FALSE(showFailure(loadJobFile(job, broken), ui));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].key, "FileExistsNot");
    EXPECT_EQ(ui.boxes[0].params, (std::vector<std::string>{pathText(missing), "0", "0"}));
    // The key of a parse failure comes from the XML library and starts with "XmlCtl"; only the
    // path and the line are checked, not the column.
    EXPECT_EQ(ui.boxes[1].key.rfind("XmlCtl", 0), 0u) << ui.boxes[1].key;
    ASSERT_EQ(ui.boxes[1].params.size(), 3u);
    EXPECT_EQ(ui.boxes[1].params[0], pathText(broken));
    EXPECT_EQ(ui.boxes[1].params[1], "4");
}

TEST_F(JobFileTest, FailedLoadLeavesTheJobUntouched) {
    addObject(job, kTestEvent, "Keep");
    job.SetPropertyByName("Raster", "20");
    job.setModified(true);
    // The ACTION carries an attribute the test action kind refuses, which fails the load after the
    // EVENT has already been read.
    std::string text = jobXml(
        objectXml("EVENT", "E", kEventPlugs) + "  <ACTION Name=\"A\" Broken=\"1\"/>\r\n", "");
    // The file keeps the objects part of the job text but sets Raster to 5, so a partly applied
    // load would show up as raster 5.
    auto path = write("failing.atp", "<?xml version=\"1.0\"?><TASKPOOL Raster=\"5\">" +
                                         text.substr(text.find("<OBJECTS>")));
    EXPECT_FALSE(showFailure(loadJobFile(job, path), ui));
    EXPECT_FALSE(showFailure(loadJobFile(job, folder.path() / "missing.atp"), ui));
    ASSERT_EQ(ui.boxes.size(), 2u);
    // The refused object gives the AllocMemory key, with no parameters.
    EXPECT_EQ(ui.boxes[0].key, "AllocMemory");
    EXPECT_TRUE(ui.boxes[0].params.empty());
    ASSERT_EQ(job.objectCount(), 1u);
    EXPECT_EQ(job.objects()[0]->name(), "Keep");
    EXPECT_EQ(job.raster(), 20);
    // After both failures the job still holds its own object, raster and modified flag.
    EXPECT_TRUE(job.modified());
}

TEST_F(JobFileTest, LoadKeepsSettingsTheFileLeavesOut) {
    // The template sets no grid, so the value set here survives the load instead of being reset to
    // the default.
    job.SetPropertyByName("Grid", "40");
    ASSERT_TRUE(showFailure(loadJobFile(job, write("new.atp", kTemplate)), ui));
    EXPECT_EQ(job.grid(), 40);
}

TEST_F(JobFileTest, CopyJobReplacesTheContentWithAnIndependentCopy) {
    TASKPOOL source(testKinds());
    OBJECT& start = addObject(source, kTestEvent, "Start");
    OBJECT& copy = addObject(source, kTestAction, "Copy");
    connect(source, start, copy);
    addObject(job, kTestFlow, "Old");
    // Copying replaces the job's own Old object instead of adding to it.
    ASSERT_TRUE(showFailure(copyJob(job, source), ui));
    ASSERT_EQ(job.objectCount(), 2u);
    EXPECT_EQ(job.objects()[1]->name(), "Copy");
    // The copied objects belong to the target job, and the link joins the new objects, not the
    // source's.
    EXPECT_EQ(&job.objects()[1]->job(), &job);
    ASSERT_EQ(job.links().size(), 1u);
    EXPECT_NE(&job.links()[0]->fromObject(), &start);
    // Both jobs save to the same text, so the copy has every setting of the source.
    EXPECT_EQ(jobText(job, false), jobText(source, false));
}

TEST_F(JobFileTest, SaveFailureShowsTheKeyWithThePath) {
    // The parent folder does not exist, so saving fails before anything is written.
    auto path = folder.path() / "no such folder" / "job.atp";
    EXPECT_FALSE(showFailure(saveJobFile(job, path, false), ui));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_FALSE(ui.boxes[0].key.empty());
    // Only the path is passed as a parameter; the key itself is not fixed here.
    EXPECT_EQ(ui.boxes[0].params, (std::vector<std::string>{pathText(path)}));
}

} // namespace
} // namespace ravelin
