// Cost of the settings store: one durable write (a transaction that returns after fsync, so the
// figure is the disk's, not the code's), opening a profile of about a hundred keys and reading
// them all as the game does at start, and a read served from memory.
//
// The files go to $STORMCIRCUIT_BENCH_DIR, else the system's temp folder; the label names the file
// system, since on tmpfs fsync costs nothing.
#include <benchmark/benchmark.h>
#include <sys/statfs.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/settings_store.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

constexpr long kTmpfsMagic = 0x01021994;

// A fresh folder for one benchmark, removed at destruction.
class BenchFolder {
 public:
  BenchFolder() {
    const char* base = std::getenv("STORMCIRCUIT_BENCH_DIR");
    std::string pattern =
        ((base && base[0]) ? fs::path(base) : fs::temp_directory_path()) / "settings-bench-XXXXXX";
    char* made = mkdtemp(pattern.data());
    path_ = made ? made : "";
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string label() const {
    struct statfs info {};
    if (statfs(path_.c_str(), &info) != 0) return path_;
    return path_ + (static_cast<long>(info.f_type) == kTmpfsMagic ? " (tmpfs: fsync is free)" : "");
  }

 private:
  std::string path_;
};

void BM_SettingsStoreDurableWrite(benchmark::State& state) {
  BenchFolder folder;
  SettingsStore& store = SettingsStore::getInstance();
  if (folder.path().empty() || !store.open(folder.path())) {
    state.SkipWithError("cannot open a settings store");
    return;
  }
  int32_t coins = 0;
  for (auto _ : state) store.setIntegerForKey("coinNum", ++coins);  // every write changes the value
  state.SetLabel(folder.label());
  store.close();
}
BENCHMARK(BM_SettingsStoreDurableWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// About the size of the game's profile: flags, counters and per-skin entries.
void writeProfile(SettingsStore& store) {
  for (int n = 1; n <= 30; ++n) store.setBoolForKey("skin_" + std::to_string(n), n < 6);
  for (int n = 0; n < 14; ++n) store.setBoolForKey("isHaveFreeSkin_" + std::to_string(n), n % 3);
  for (int n = 0; n < 8; ++n) store.setIntegerForKey("pieceNum_" + std::to_string(n), n * 7);
  for (int n = 0; n < 50; ++n) store.setIntegerForKey("counter_" + std::to_string(n), n * 1000);
}

void readProfile(SettingsStore& store) {
  int sum = 0;
  for (int n = 1; n <= 30; ++n) sum += store.getBoolForKey("skin_" + std::to_string(n), false);
  for (int n = 0; n < 14; ++n)
    sum += store.getBoolForKey("isHaveFreeSkin_" + std::to_string(n), false);
  for (int n = 0; n < 8; ++n) sum += store.getIntegerForKey("pieceNum_" + std::to_string(n), 0);
  for (int n = 0; n < 50; ++n) sum += store.getIntegerForKey("counter_" + std::to_string(n), 0);
  benchmark::DoNotOptimize(sum);
}

void BM_SettingsStoreOpenAndReadProfile(benchmark::State& state) {
  BenchFolder folder;
  SettingsStore& store = SettingsStore::getInstance();
  if (folder.path().empty() || !store.open(folder.path())) {
    state.SkipWithError("cannot open a settings store");
    return;
  }
  writeProfile(store);
  store.close();
  for (auto _ : state) {
    store.open(folder.path());
    readProfile(store);
    store.close();
  }
  state.SetLabel(folder.label());
}
BENCHMARK(BM_SettingsStoreOpenAndReadProfile)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SettingsStoreCachedRead(benchmark::State& state) {
  SettingsStore& store = SettingsStore::getInstance();
  store.openInMemory();
  store.setIntegerForKey("coinNum", 120);
  for (auto _ : state) benchmark::DoNotOptimize(store.getIntegerForKey("coinNum", 0));
  store.close();
}
BENCHMARK(BM_SettingsStoreCachedRead);

}  // namespace
