/*
 * Builds XML texts in memory for the benchmarks. recordDocument appends folder records until the
 * text reaches a requested size. typicalJob writes a whole job: a fixed header, then the objects
 * on a grid, each with one input and one output plug and one folder pair, then the links between
 * them. Neither function touches files; callers write or parse the returned string.
 */
#include "bench_documents.h"

namespace ravelin::bench {

std::string recordDocument(std::size_t bytes) {
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n<RECORDS>\r\n";
    // The loop checks the size before each record, so the text can pass bytes by up to one record,
    // a note and the closing tag; the extra room covers that. With bytes 0 no record is written,
    // because the header alone is already longer.
    text.reserve(bytes + 256);
    for (int i = 0; text.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        text += " <DIR Source=\"/srv/data/projects/" + n + "/reports/quarterly\" Dest=\"/backup/" +
                n + "/reports/quarterly\" Filter=\"*.pdf;*.docx\" Age=\"" + n + "\"/>\r\n";
        // Every sixteenth record, starting with the first (i = 0, 16, 32, …), is followed by a
        // note holding a character reference.
        if (i % 16 == 0) {
            text += " <NOTE>Report &#x26; summary for project " + n + "</NOTE>\r\n";
        }
    }
    text += "</RECORDS>\r\n";
    return text;
}

std::string typicalJob(int objects, int links) {
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n"
                       "<TASKPOOL Demo=\"0\" Name=\"\" ReadOnly=\"0\" Version=\"1.0.0.0\">\r\n"
                       " <Grid>200</Grid>\r\n <Raster>100</Raster>\r\n <OBJECTS>\r\n";
    for (int i = 0; i < objects; ++i) {
        const std::string n = std::to_string(i);
        // Ten objects per row, 200 apart across and 300 apart down: object 23 gets x 600 and y
        // 600.
        const std::string x = std::to_string(200 * (i % 10));
        const std::string y = std::to_string(300 * (i / 10));
        text += "  <COPY-FILES Active=\"1\" BreakPoint=\"0\" ClearVars=\"0\" CreateVars=\"1\" "
                "Name=\"Copy " +
                n + "\" Outline=\"" + x + "," + y + "," + x + "150," + y +
                "150\" ProtocolFile=\"\" Qualifier=\"C" + n +
                "\" Select=\"0\">\r\n"
                "   <PLUGS>\r\n"
                "    <PLUG Dir=\"180\" Id=\"1\" Pos=\"75\" Type=\"in\" Val=\"-1\"/>\r\n"
                "    <PLUG Dir=\"0\" Id=\"2\" Pos=\"75\" Type=\"out\" Val=\"-1\"/>\r\n"
                "   </PLUGS>\r\n"
                "   <Filter>*.txt</Filter>\r\n   <SubDirs>1</SubDirs>\r\n"
                "   <DIRS>\r\n    <DIR Source=\"/home/user/documents/" +
                n + "\" Dest=\"/mnt/backup/documents/" + n +
                "\"/>\r\n   </DIRS>\r\n"
                "  </COPY-FILES>\r\n";
    }
    text += " </OBJECTS>\r\n <LINKS>\r\n";
    for (int i = 0; i < links; ++i) {
        // The link source cycles through the objects and the target steps by seven: with 5
        // objects, link 3 runs from Copy 3 to Copy (22 % 5) = Copy 2. objects must be above zero
        // whenever links is.
        text += "  <LINK FromObject=\"Copy " + std::to_string(i % objects) +
                "\" FromPlug=\"2\" ToObject=\"Copy " + std::to_string((i * 7 + 1) % objects) +
                "\" ToPlug=\"1\" Active=\"1\"/>\r\n";
    }
    text += " </LINKS>\r\n</TASKPOOL>\r\n";
    return text;
}

} // namespace ravelin::bench
