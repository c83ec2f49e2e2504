#include "platform/store/SettingsStore.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace ct {
namespace {

// One key written and committed per iteration: the cost of the end-of-frame save after a write
// (a WAL append and its fsync, synchronous=FULL).
void BM_SettingsCommit(benchmark::State& state) {
    TempDir dir("countertop-bench");
    SettingsStore store(dir / "settings.db");
    for (int i = 0; i < 100; ++i) store.setInt("level" + std::to_string(i), i);
    if (!store.save()) state.SkipWithError(store.lastError().c_str());
    int value = 0;
    for (auto _ : state) {
        store.setInt("PlayerMoney", ++value);
        if (!store.save()) {
            state.SkipWithError(store.lastError().c_str());
            break;
        }
    }
}
BENCHMARK(BM_SettingsCommit)->Unit(benchmark::kMicrosecond);

// A read of one key out of a store of realistic size (the game has about 80 keys).
void BM_SettingsRead(benchmark::State& state) {
    SettingsStore store;
    for (int i = 0; i < 100; ++i) store.setInt("level" + std::to_string(i) + "time", i);
    const std::string key = "level42time";
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt(key));
}
BENCHMARK(BM_SettingsRead);

struct CallBase {
    virtual ~CallBase() = default;
    virtual int call(int x) = 0;
};

// Two implementations, picked at run time: the compiler cannot prove which one a call reaches.
struct AddOne final : CallBase {
    int call(int x) override { return x + 1; }
};
struct AddTwo final : CallBase {
    int call(int x) override { return x + 2; }
};

// Reference: one virtual call through a base pointer, not inlined.
void BM_StoreVirtualCallReference(benchmark::State& state) {
    bool second = false;
    benchmark::DoNotOptimize(second);
    std::unique_ptr<CallBase> owner;
    if (second) owner = std::make_unique<AddTwo>();
    else owner = std::make_unique<AddOne>();
    CallBase* target = owner.get();
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target);
        x = target->call(x);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_StoreVirtualCallReference);

} // namespace
} // namespace ct
