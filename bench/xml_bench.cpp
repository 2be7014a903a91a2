// Parse and write throughput of the XML library next to pugixml on the same documents, and the
// memory a parsed tree takes relative to its text.

#include "bench_documents.h"
#include "xml/xml_document.h"

#include <malloc.h>
#include <pugixml.hpp>

#include <benchmark/benchmark.h>

namespace {

using ravelin::XmlCtlDocument;

// A function-local static builds the text once, on first use, so its generation time stays out of
// every timed loop and both libraries get the same bytes. The argument 50u << 20 is 52,428,800.
const std::string& records() {
    static const std::string text = ravelin::bench::recordDocument(50u << 20);
    return text;
}

const std::string& job() {
    static const std::string text = ravelin::bench::typicalJob(50, 100);
    return text;
}

std::size_t heapInUse() {
    // glibc's mallinfo2 counts bytes in allocated heap chunks (uordblks) plus bytes in mmap-ed
    // blocks (hblkhd), so large allocations made outside the heap count too.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void parseOurs(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        XmlCtlDocument doc;
        // The baseline is taken after the empty document is constructed, so the ratio covers only
        // what parsing allocates. For example, 100 MB of growth for a 50 MB text gives 2.0.
        const std::size_t before = heapInUse();
        if (!doc.ParseText(text).ok()) {
            state.SkipWithError("parse failed");
        }
        // Each iteration overwrites the counter, so the reported ratio is that of the last
        // iteration.
        state.counters["tree_bytes_per_text_byte"] =
            static_cast<double>(heapInUse() - before) / static_cast<double>(text.size());
        // Using a value from the parsed tree keeps the compiler from dropping the parse as unused
        // work.
        benchmark::DoNotOptimize(doc.Root().childCount());
    }
    // Throughput is input bytes: iterations times text size, whatever the tree's size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void parsePugi(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        pugi::xml_document doc;
        const std::size_t before = heapInUse();
        if (!doc.load_buffer(text.data(), text.size())) {
            state.SkipWithError("parse failed");
        }
        state.counters["tree_bytes_per_text_byte"] =
            static_cast<double>(heapInUse() - before) / static_cast<double>(text.size());
        // The pugixml run records the same counter, so the two libraries' tree sizes can be
        // compared directly.
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Collects pugixml's output chunks into one string, so the pugixml write also builds the whole
// text in memory, as toText does.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

void writeOurs(benchmark::State& state, const std::string& text) {
    // The text is parsed once, outside the loop, so only writing is timed.
    XmlCtlDocument doc;
    doc.ParseText(text);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = doc.toText();
        // The actual output size is summed, because the written text may be longer or shorter than
        // the input.
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void writePugi(benchmark::State& state, const std::string& text) {
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size());
    std::size_t bytes = 0;
    for (auto _ : state) {
        StringWriter writer;
        // pugixml writes with a single-space indent here.
        doc.save(writer, " ");
        bytes += writer.out.size();
        benchmark::DoNotOptimize(writer.out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_Parse_Records_Ravelin(benchmark::State& state) {
    parseOurs(state, records());
}
void BM_Parse_Records_Pugixml(benchmark::State& state) {
    parsePugi(state, records());
}
void BM_Parse_Job_Ravelin(benchmark::State& state) {
    parseOurs(state, job());
}
void BM_Parse_Job_Pugixml(benchmark::State& state) {
    parsePugi(state, job());
}
void BM_Write_Records_Ravelin(benchmark::State& state) {
    writeOurs(state, records());
}
void BM_Write_Records_Pugixml(benchmark::State& state) {
    writePugi(state, records());
}
void BM_Write_Job_Ravelin(benchmark::State& state) {
    writeOurs(state, job());
}
void BM_Write_Job_Pugixml(benchmark::State& state) {
    writePugi(state, job());
}

// Parse and write runs on the large records text report milliseconds, and runs on the smaller job
// report microseconds.
BENCHMARK(BM_Parse_Records_Ravelin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_Records_Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_Job_Ravelin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse_Job_Pugixml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write_Records_Ravelin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Records_Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Job_Ravelin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write_Job_Pugixml)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
