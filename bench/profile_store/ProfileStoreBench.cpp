/*
 * Times a set followed by a get of one integer, encrypted and plain, first over a store in memory
 * and then over the file store. Each benchmark installs its own store in PlayerPrefs before the
 * loop and calls Reopen after it. The encrypted ones also reopen the encrypted layer once the
 * store is in place. Comparing a pair shows the cipher's cost, and comparing the same operation
 * across stores shows the file's.
 */
#include "engine/store/FilePreferenceStore.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/EncryptedPrefs.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace {

// A plain store without a file, so the encrypted and plain pairs differ only by the cipher work.
class MemoryStore final : public PreferenceStore {
public:
    // The fallback's type selects which alternative Get looks for.
    int GetInt(std::string_view key, int fallback) override { return Get(key, fallback); }
    float GetFloat(std::string_view key, float fallback) override { return Get(key, fallback); }
    std::string GetString(std::string_view key, std::string_view fallback) override {
        // The view is copied into a std::string so that the template looks for the stored string
        // type.
        return Get(key, std::string(fallback));
    }
    bool SetInt(std::string_view key, int value) override { return Set(key, value); }
    bool SetFloat(std::string_view key, float value) override { return Set(key, value); }
    bool SetString(std::string_view key, std::string_view value) override {
        return Set(key, std::string(value));
    }
    bool HasKey(std::string_view key) override { return entries.find(key) != entries.end(); }
    bool DeleteKey(std::string_view key) override {
        // Deleting an absent key changes nothing and still reports success.
        if (auto it = entries.find(key); it != entries.end()) entries.erase(it);
        return true;
    }
    bool DeleteAll() override {
        entries.clear();
        return true;
    }
    bool Save() override { return true; }

private:
    using Value = std::variant<int, float, std::string>;
    // A missing key and a value of another type both give the fallback: after SetInt("Money", 5),
    // GetFloat("Money", 1.0f) returns 1.0f, with no conversion.
    template <class T>
    T Get(std::string_view key, T fallback) {
        const auto it = entries.find(key);
        if (it == entries.end()) return fallback;
        const T* value = std::get_if<T>(&it->second);
        return value ? *value : fallback;
    }
    bool Set(std::string_view key, Value value) {
        // Overwriting may also change the stored type, since the whole variant is replaced.
        entries.insert_or_assign(std::string(key), std::move(value));
        return true;
    }
    // The transparent comparator lets find take a string_view without building a temporary string.
    std::map<std::string, Value, std::less<>> entries;
};

// Call this after PlayerPrefs::SetStore, as both encrypted benchmarks do, so that the layer is
// opened with the bench store already in place.
void OpenEncryptedStore() {
    Orvex::EncryptedPrefs::CloseForTests();
    Orvex::EncryptedPrefs::Initialize("BenchPassword-20char", "BenchSalt16Byte!");
}

void EncryptedSetGet(benchmark::State& state) {
    PlayerPrefs::SetStore(std::make_shared<MemoryStore>());
    OpenEncryptedStore();
    Orvex::EncryptedPrefs::SetInt("Money", 0);  // fills the key cache
    int value = 0;
    for (auto _ : state) {
        // The value grows on each pass, so a set never writes the number that is already stored.
        Orvex::EncryptedPrefs::SetInt("Money", ++value);
        benchmark::DoNotOptimize(Orvex::EncryptedPrefs::GetInt("Money", 0));
    }
    PlayerPrefs::Reopen();
}
BENCHMARK(EncryptedSetGet)->Unit(benchmark::kMicrosecond);

void PlainSetGet(benchmark::State& state) {
    PlayerPrefs::SetStore(std::make_shared<MemoryStore>());
    int value = 0;
    for (auto _ : state) {
        PlayerPrefs::SetInt("Money", ++value);
        benchmark::DoNotOptimize(PlayerPrefs::GetInt("Money", 0));
    }
    PlayerPrefs::Reopen();
}
BENCHMARK(PlainSetGet)->Unit(benchmark::kMicrosecond);

// The same two pairs over the real file store: every set is an atomic, flushed replace of the file.
std::filesystem::path BenchFile() {
    // The process id keeps runs in parallel processes apart, while repeated calls within one
    // process give the same path, which the cleanup relies on.
    return std::filesystem::temp_directory_path() / ("truckgame-bench-" + std::to_string(::getpid())) /
           "prefs.json";
}

void EncryptedSetGetOnFile(benchmark::State& state) {
    PlayerPrefs::SetStore(std::make_shared<FilePreferenceStore>(BenchFile()));
    OpenEncryptedStore();
    int value = 0;
    for (auto _ : state) {
        Orvex::EncryptedPrefs::SetInt("Money", ++value);
        benchmark::DoNotOptimize(Orvex::EncryptedPrefs::GetInt("Money", 0));
    }
    PlayerPrefs::Reopen();
    // Removes the per-process directory along with the file, after PlayerPrefs has been reopened.
    std::filesystem::remove_all(BenchFile().parent_path());
}
BENCHMARK(EncryptedSetGetOnFile)->Unit(benchmark::kMicrosecond);

void PlainSetGetOnFile(benchmark::State& state) {
    // The encrypted file benchmark uses the same path and deletes its directory at the end, so its
    // entries are not carried over when this one follows.
    PlayerPrefs::SetStore(std::make_shared<FilePreferenceStore>(BenchFile()));
    int value = 0;
    for (auto _ : state) {
        PlayerPrefs::SetInt("Money", ++value);
        benchmark::DoNotOptimize(PlayerPrefs::GetInt("Money", 0));
    }
    PlayerPrefs::Reopen();
    std::filesystem::remove_all(BenchFile().parent_path());
}
BENCHMARK(PlainSetGetOnFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
