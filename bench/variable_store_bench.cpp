// The variable store on its own: writing, finding and copying in stores of a few to a few
// thousand variables. Lookups must cost the same at every size; a copy (what following a link
// does) grows with the store.

#include "core/varlist.h"

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using ravelin::VARLIST;

// A store of count variables named like the results of a data action ("Orders.column17").
VARLIST storeOf(std::int64_t count) {
    VARLIST store;
    for (std::int64_t i = 0; i < count; ++i) {
        store.setText("Orders.column" + std::to_string(i), "value " + std::to_string(i));
    }
    return store;
}

void BM_SetExistingResult(benchmark::State& state) {
    VARLIST store = storeOf(state.range(0));
    const std::string column = "COLUMN" + std::to_string(state.range(0) / 2);
    for (auto _ : state) {
        store.setTextOfResult("orders", column, "a new value");
    }
}
BENCHMARK(BM_SetExistingResult)->RangeMultiplier(8)->Range(8, 4096);

void BM_FindMissing(benchmark::State& state) {
    const VARLIST store = storeOf(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.find("Orders.nothing"));
    }
}
BENCHMARK(BM_FindMissing)->RangeMultiplier(8)->Range(8, 4096);

void BM_CopyStore(benchmark::State& state) {
    const VARLIST store = storeOf(state.range(0));
    for (auto _ : state) {
        VARLIST copy = store;
        benchmark::DoNotOptimize(copy.size());
    }
}
BENCHMARK(BM_CopyStore)->RangeMultiplier(8)->Range(8, 4096);

// One record of the XML action's benchmark: fourteen results, written again for every record.
void BM_RecordOfFourteenResults(benchmark::State& state) {
    VARLIST store;
    store.setText("Text", "the document");
    const std::vector<std::string> names = {
        "RecordNr", "order",     "id",      "id.int",   "amount",     "amount.int", "due",
        "due.year", "due.month", "due.day", "due.hour", "due.minute", "due.second", "note"};
    const std::string note(120, 'x');
    std::int32_t record = 0;
    for (auto _ : state) {
        ++record;
        store.setIntegerOfResult("", names[0], record);
        for (std::size_t i = 1; i < names.size(); ++i) {
            store.setTextOfResult("", names[i], i + 1 == names.size() ? note : names[i]);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordOfFourteenResults);

// The same record written through slots, as the data actions write their records.
void BM_RecordOfFourteenSlots(benchmark::State& state) {
    VARLIST store;
    store.setText("Text", "the document");
    std::vector<ravelin::VariableSlot> slots;
    for (const char* name : {"RecordNr", "order", "id", "id.int", "amount", "amount.int", "due",
                             "due.year", "due.month", "due.day", "due.hour", "due.minute",
                             "due.second", "note"}) {
        slots.emplace_back(name);
    }
    const std::string note(120, 'x');
    std::int32_t record = 0;
    for (auto _ : state) {
        ++record;
        store.setInteger(slots[0], record);
        for (std::size_t i = 1; i < slots.size(); ++i) {
            store.setText(slots[i], i + 1 == slots.size() ? note : slots[i].name());
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordOfFourteenSlots);

} // namespace

BENCHMARK_MAIN();
