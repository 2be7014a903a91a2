// The data actions next to well-known tools on the same data, in the same run:
//   - 100,000 rows of five columns from an SQLite database through the database action, and
//     unixODBC's isql printing the same query in batch mode;
//   - 100,000 elements of a 20 MB XML text walked by the XML action (parsing included), and
//     Python's xml.etree parsing the file and iterating the same elements.
// The tools run as child processes, so their start-up is part of their figure.

#include "bench_run.h"
#include "objects/data/action_odbc.h"
#include "objects/data/action_xml.h"
#include "objects/data/odbc_session.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {

using namespace ravelin;
namespace fs = std::filesystem;

// Sets the row count in the database, the element count in the XML text, and the count the Python
// check asserts.
constexpr int kRows = 100000;
constexpr const char* kQuery = "SELECT id, name, amount, due, note FROM items ORDER BY id";

// A folder with the driver list, the SQLite database and the XML file, made once.
class BenchData {
public:
    // The first benchmark that calls this builds the data; the static is destroyed at program
    // exit, and that removes the folder.
    static BenchData& instance() {
        static BenchData data;
        return data;
    }
    ~BenchData() { fs::remove_all(m_folder); }

    const fs::path& folder() const { return m_folder; }
    std::string connection() const {
        return "Driver=SQLite3;Database=" + (m_folder / "items.db").string();
    }
    const std::string& xml() const { return m_xml; }
    fs::path xmlFile() const { return m_folder / "items.xml"; }

private:
    BenchData() {
        // mkdtemp replaces the six X in place with a unique name and creates the folder.
        char pattern[] = "/tmp/ravelin-data-bench-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        // The driver list names the driver SQLite3 that connection() uses. The environment
        // variables are set before makeDatabase opens a session, and child processes such as isql
        // inherit them.
        std::ofstream(m_folder / "odbcinst.ini") << "[SQLite3]\nDriver=libsqlite3odbc.so\n";
        std::ofstream(m_folder / "odbc.ini") << "";
        ::setenv("ODBCSYSINI", m_folder.c_str(), 1);
        ::setenv("ODBCINI", (m_folder / "odbc.ini").c_str(), 1);
        makeDatabase();
        makeXml();
    }
    // The recursive query makes rows 1 to kRows inside the database. Row 1000 gets name customer
    // 1000, amount 1000 % 977 = 23, and a due date 1000 % 365 = 270 days after the base date.
    void makeDatabase() const {
        OdbcSession session;
        session.open();
        session.connect(connection(), "", "");
        session.execute({"CREATE TABLE items (id INTEGER, name VARCHAR(40), amount INTEGER, "
                         "due DATE, note VARCHAR(80))",
                         {}});
        session.execute(
            {"INSERT INTO items WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
             "WHERE x < " +
                 std::to_string(kRows) +
                 ") SELECT x, 'customer ' || x, x % 977, date('2027-01-01', '+' || (x % 365) || "
                 "' days'), 'a short note about order number ' || x FROM n",
             {}});
    }
    // The same text is kept for the XML action, which reads it from a variable, and is written
    // byte for byte to the file that Python parses.
    void makeXml() {
        m_xml = "<?xml version=\"1.0\"?>\n<orders>\n";
        const std::string filler(120, 'x');
        for (int i = 1; i <= kRows; ++i) {
            const std::string n = std::to_string(i);
            m_xml += " <order id=\"" + n + "\" amount=\"" + std::to_string(i % 977) +
                     "\" due=\"2027-03-05 08:30:00\" note=\"" + filler + "\">customer " + n +
                     "</order>\n";
        }
        m_xml += "</orders>\n";
        std::ofstream(xmlFile(), std::ios::binary) << m_xml;
    }

    fs::path m_folder;
    std::string m_xml;
};

// Each iteration starts the command through the shell, so start-up time is part of the figure. The
// first non-zero exit ends the benchmark with an error.
void runTool(benchmark::State& state, const std::string& command) {
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            break;
        }
    }
}

void BM_OdbcActionRows(benchmark::State& state) {
    const BenchData& data = BenchData::instance();
    bench::BenchRun run;
    // The reference cast throws if the created object is not the database action.
    auto& action =
        dynamic_cast<ACTION_ODBC&>(run.job.appendObject(run.job.createObject(KindCode::Odbc)));
    action.setSettings({data.connection(), "", "", kQuery, true, true});
    std::int64_t rows = 0;
    // Each iteration gets a fresh store and a new run. Status stays kStatusMulti once for each
    // record delivered, so the loop counts rows. The count adds up over all iterations, and
    // kIsRate turns it into rows per second.
    for (auto _ : state) {
        VARLIST store = run.globals.makeStore();
        action.PrepareRun();
        action.Start(store);
        while (action.Status() == kStatusMulti) {
            ++rows;
        }
    }
    state.counters["rows"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OdbcActionRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IsqlBatchRows(benchmark::State& state) {
    const BenchData& data = BenchData::instance();
    // The query is fed to isql on standard input, and the printed rows are thrown away.
    runTool(state, std::string("echo '") + kQuery + "' | isql -b -d, -k '" + data.connection() +
                       "' > /dev/null");
}
BENCHMARK(BM_IsqlBatchRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument 1: every element's text and attributes become variables; 0: the walk alone.
void BM_XmlActionElements(benchmark::State& state) {
    const BenchData& data = BenchData::instance();
    bench::BenchRun run;
    auto& action =
        dynamic_cast<ACTION_XML&>(run.job.appendObject(run.job.createObject(KindCode::Xml)));
    action.setSettings({"{Text}", "order", true, true});
    // The argument switches between the two cases named above through the CreateVars property.
    action.SetPropertyByName("CreateVars", state.range(0) != 0 ? "1" : "0");
    std::int64_t elements = 0;
    for (auto _ : state) {
        VARLIST store = run.globals.makeStore();
        // The document is stored again in every iteration, so each run parses it from the start.
        store.setText("Text", data.xml());
        action.PrepareRun();
        action.Start(store);
        while (action.Status() == kStatusMulti) {
            ++elements;
        }
    }
    state.counters["elements"] =
        benchmark::Counter(static_cast<double>(elements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XmlActionElements)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PythonEtreeElements(benchmark::State& state) {
    const BenchData& data = BenchData::instance();
    // Only order elements with attributes are counted. If the count differs from kRows, the
    // assertion fails and Python exits non-zero, and runTool reports that as an error.
    runTool(state, "python3 -c \"import sys, xml.etree.ElementTree as T\n"
                   "n = sum(1 for e in T.parse(sys.argv[1]).getroot().iter('order') if e.attrib)\n"
                   "assert n == " +
                       std::to_string(kRows) + "\" '" + data.xmlFile().string() + "'");
}
BENCHMARK(BM_PythonEtreeElements)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Defines main, which runs the benchmarks registered above.
BENCHMARK_MAIN();
