// The editor on a large job (2,000 objects, 3,000 links): moving 500 selected objects with the
// undo snapshot and the plug adjustment that follow every move, one undo, and the snapshot on
// its own next to a copy through the job file's element form with links found by name.

#include "core/catalogue.h"
#include "core/job_file.h"
#include "core/taskpool.h"
#include "core/user_interface.h"
#include "editor/job_edits.h"
#include "editor/job_snapshot.h"
#include "objects/kind_registry.h"

#include <string>

#include <benchmark/benchmark.h>

namespace {

using namespace ravelin;

constexpr int kObjects = 2000;
constexpr int kLinks = 3000;
constexpr int kSelected = 500;
constexpr int kColumns = 50;

// Objects on a grid filling the sheet; each links to the next, and the first half also to the
// one after that, so links cross rows as in drawn jobs.
void fill(TASKPOOL& job) {
    for (int i = 0; i < kObjects; ++i) {
        OBJECT& object = job.appendObject(job.createObject(KindCode::CopyFiles));
        object.CreatePlugs();
        object.setName("Copy " + std::to_string(i));
        const int x = 200 + (i % kColumns) * 390;
        const int y = 200 + (i / kColumns) * 240;
        object.setRect({x, y, x + 150, y + 150});
    }
    const auto& objects = job.objects();
    auto link = [&](int from, int to) {
        job.addLink(*objects[from]->firstPlugOfType(PlugType::Output),
                    *objects[to]->firstPlugOfType(PlugType::Input));
    };
    for (int i = 0; i + 1 < kObjects; ++i) {
        link(i, i + 1);
    }
    for (int i = 0; static_cast<int>(job.links().size()) < kLinks; ++i) {
        link(i, i + 2);
    }
    for (int i = 0; i < kSelected; ++i) {
        objects[i]->markSelected();
    }
}

// Nothing in these runs asks or warns; a box would be a fault of the set-up.
class SilentInterface : public UserInterface {
public:
    void errorBox(BoxKind, std::string_view, const std::vector<std::string>&) override {}
    bool questionBox(std::string_view, const std::vector<std::string>&) override { return true; }
    void runInfo(const RunInfoLine&) override {}
    BreakDecision breakPoint(const BreakPointRequest&) override { return BreakDecision::Continue; }
    PopupAnswer popup(const PopupRequest&) override { return PopupAnswer::Ok; }
};

struct Editor {
    Editor() { fill(job); }
    TASKPOOL job{standardKinds()};
    SilentInterface ui;
    Catalogue catalogue;
    JobEdits edits{job, ui, catalogue, EditOptions{}};
};

void BM_MoveSelection(benchmark::State& state) {
    Editor editor;
    int step = kKeyboardStep;
    for (auto _ : state) {
        state.PauseTiming();
        editor.edits.history().clear(); // no merging: every move takes its snapshot
        state.ResumeTiming();
        benchmark::DoNotOptimize(editor.edits.moveSelection(step, 0));
        step = -step;
    }
}

void BM_Undo(benchmark::State& state) {
    Editor editor;
    for (auto _ : state) {
        state.PauseTiming();
        editor.edits.history().clear();
        editor.edits.moveSelection(kKeyboardStep, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(editor.edits.undo());
    }
}

void BM_SnapshotDeepCopy(benchmark::State& state) {
    Editor editor;
    for (auto _ : state) {
        benchmark::DoNotOptimize(copyOfJob(editor.job));
    }
}

void BM_SnapshotThroughJobFile(benchmark::State& state) {
    Editor editor;
    TASKPOOL target{standardKinds()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(copyJob(target, editor.job).status);
    }
}

} // namespace

BENCHMARK(BM_MoveSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Iterations(100)->Unit(benchmark::kMicrosecond); // set-up dwarfs it
BENCHMARK(BM_SnapshotDeepCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotThroughJobFile)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
