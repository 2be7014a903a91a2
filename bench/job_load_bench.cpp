// Loading a job file of many linked objects, and pasting many objects that share one name: both
// must grow linearly with the number of objects (the fitted complexity is printed as BigO).

#include "bench_documents.h"
#include "core/job_file.h"
#include "core/taskpool.h"
#include "objects/kind_registry.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {

using namespace ravelin;

std::filesystem::path writeJob(int objects) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("ravelin-load-bench-" + std::to_string(::getpid()) + "-" +
                       std::to_string(objects) + ".atp");
    // Every object has an incoming and an outgoing link.
    std::ofstream(path, std::ios::binary) << bench::typicalJob(objects, 2 * objects);
    return path;
}

void BM_LoadLinkedJob(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const auto path = writeJob(objects);
    for (auto _ : state) {
        TASKPOOL job{standardKinds()};
        const FileResult result = loadJobFile(job, path);
        if (!result.ok() || job.links().size() != static_cast<std::size_t>(2 * objects)) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(job.objectCount());
    }
    std::filesystem::remove(path);
    state.SetComplexityN(objects);
}

// A clipboard of objects all named "Copy", pasted into a job that already has one: the names
// chosen count up from 2.
void BM_PasteSameNamedObjects(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    std::string clipboard = bench::typicalJob(objects, 0);
    for (std::size_t at = 0; (at = clipboard.find("Name=\"Copy ", at)) != std::string::npos;) {
        at += 10; // keep "Name=\"Copy", drop the number
        clipboard.erase(at, clipboard.find('"', at) - at);
    }
    for (auto _ : state) {
        state.PauseTiming();
        TASKPOOL job{standardKinds()};
        pasteJobText(job, clipboard);
        state.ResumeTiming();
        pasteJobText(job, clipboard);
        benchmark::DoNotOptimize(job.objectCount());
    }
    state.SetComplexityN(objects);
}

} // namespace

BENCHMARK(BM_LoadLinkedJob)
    ->Arg(5000)
    ->Arg(20000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteSameNamedObjects)
    ->Arg(500)
    ->Arg(2000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
