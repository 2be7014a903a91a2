// The job editor's repaint of a job of 2,000 objects and 3,000 links into an image the size of a
// typical window: at the default zoom and enlarged (a part of the sheet is visible), and zoomed
// out so far that the whole sheet, every object and link, is drawn at once. A repaint should stay
// under 16 ms, one frame at 60 Hz. The hit test runs on every mouse move, so it is measured too.

#include "core/object.h"
#include "core/taskpool.h"
#include "editor/editor_hit_test.h"
#include "editor/sheet_painter.h"
#include "objects/kind_registry.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

namespace {

using namespace ravelin;

constexpr int kColumns = 50;
constexpr int kRows = 40;
constexpr int kLinks = 3000;
constexpr KindCode kKinds[] = {KindCode::Wait,      KindCode::CopyFiles, KindCode::WriteLog,
                               KindCode::Condition, KindCode::ReadFile,  KindCode::Assign};
const QSize kWindow(1280, 800);

std::unique_ptr<TASKPOOL> largeJob() {
    auto job = std::make_unique<TASKPOOL>(standardKinds());
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int index = row * kColumns + column;
            std::unique_ptr<OBJECT> object = job->createObject(kKinds[index % std::size(kKinds)]);
            object->CreatePlugs();
            object->setName("Objekt " + std::to_string(index));
            object->setRect(
                {column * 400 + 50, row * 250 + 50, column * 400 + 200, row * 250 + 200});
            job->appendObject(std::move(object));
        }
    }
    const auto& objects = job->objects();
    // Each object to its right neighbour, then to the one below, until there are enough links.
    for (std::size_t i = 0; job->links().size() < kLinks && i < objects.size(); ++i) {
        for (const std::size_t step : {std::size_t{1}, std::size_t{kColumns}}) {
            if (i + step < objects.size() && job->links().size() < kLinks) {
                job->addLink(*objects[i]->firstPlugOfType(PlugType::Output),
                             *objects[i + step]->firstPlugOfType(PlugType::Input));
            }
        }
    }
    for (std::size_t i = 0; i < objects.size(); i += 7) {
        objects[i]->markSelected();
    }
    return job;
}

const TASKPOOL& sharedJob() {
    static const std::unique_ptr<TASKPOOL> job = largeJob();
    return *job;
}

void BM_Repaint(benchmark::State& state) {
    const TASKPOOL& job = sharedJob();
    const SheetLook look = sheetLook(SheetScale(static_cast<int>(state.range(0)), 96, 96), 20, 130);
    // The middle of the sheet, where the view is as full as anywhere.
    const QPoint scroll(std::max(0, look.scale.toPixelsX(kSheetWidth / 2) - kWindow.width() / 2),
                        std::max(0, look.scale.toPixelsY(kSheetHeight / 2) - kWindow.height() / 2));
    QImage image(kWindow, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.translate(-scroll);
        paintSheet(painter, job, look, QRect(scroll, kWindow));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["objects"] = static_cast<double>(job.objectCount());
    state.counters["links"] = static_cast<double>(job.links().size());
}
BENCHMARK(BM_Repaint)->Arg(80)->Arg(200)->Arg(20)->Unit(benchmark::kMillisecond);

// A point on the empty sheet: every link and every plug is looked at before the answer.
void BM_HitTestMiss(benchmark::State& state) {
    const TASKPOOL& job = sharedJob();
    const SheetScale scale(80, 96, 96);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            hitTest(job, {scale.toPixelsX(19990), scale.toPixelsY(9990)}, scale, 20));
    }
}
BENCHMARK(BM_HitTestMiss)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
