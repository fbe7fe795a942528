// MutableContainer<Color> against the structures a user would otherwise pick: std::vector for
// dense ids, and the common hash maps on uint32 keys for sparse ones. After the usual report it
// prints each ratio against its baseline and the memory taken per stored value.
#include <orvel/Color.h>
#include <orvel/MutableContainer.h>

#include <absl/container/flat_hash_map.h>
#include <tsl/robin_map.h>
#include <QHash>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <new>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

using orv::Color;

// Live heap bytes, counted by replacing the global allocation functions: each block carries its
// size in a header so that unsized deletes are counted too.
static std::size_t liveBytes = 0;
// The header is as long as the strictest fundamental alignment, so the address handed out stays as
// aligned as the one malloc returned. A header of just sizeof(std::size_t) could misalign the
// caller's data.
static constexpr std::size_t blockHeader = alignof(std::max_align_t);

// The size recorded and counted is the one asked for, so neither the header nor malloc's own
// rounding shows up in the figures. A request for 0 bytes still gets a distinct non-null address,
// just past its header.
void* operator new(std::size_t size) {
  void* block = std::malloc(size + blockHeader);
  // This has to come before the header is written, since the next step stores through the block.
  if (block == nullptr)
    throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  liveBytes += size;
  return static_cast<char*>(block) + blockHeader;
}
// Undoes operator new: the size read from the header is taken off liveBytes, so the pointer must
// have come from one of the replacements here.
void operator delete(void* pointer) noexcept {
  if (pointer == nullptr)
    return;
  // malloc returned the address of the header, not the caller's address, and free must be given
  // that same one.
  void* block = static_cast<char*>(pointer) - blockHeader;
  liveBytes -= *static_cast<std::size_t*>(block);
  std::free(block);
}
// Arrays go through the single-object form, so they carry the same header and are counted once.
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete[](void* pointer) noexcept {
  operator delete(pointer);
}
// The size passed in is ignored: the header already holds it, and sized and unsized deletes then
// subtract the same number.
void operator delete(void* pointer, std::size_t) noexcept {
  operator delete(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  operator delete(pointer);
}

namespace {

constexpr unsigned int entryCount = 1 << 16;

// Dense ids 0..entryCount-1; sparse ids drawn from [0, 2^31); misses are ids never stored.
struct Keys {
  std::vector<unsigned int> dense, denseShuffled, sparse, sparseShuffled, misses;
  Keys() {
    // The fixed seed gives the same ids on every run, so figures from separate runs stay
    // comparable.
    std::mt19937 random(42);
    for (unsigned int i = 0; i < entryCount; ++i)
      dense.push_back(i);
    denseShuffled = dense;
    std::shuffle(denseShuffled.begin(), denseShuffled.end(), random);
    std::vector<unsigned int> drawn;
    while (drawn.size() < 2 * entryCount)
      drawn.push_back(random() & 0x7fffffffu);
    // std::unique drops only neighbouring duplicates, so the draws are sorted first.
    std::sort(drawn.begin(), drawn.end());
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    // Without this second shuffle the ids would still be ascending, and the stored ids would all
    // lie below the misses.
    std::shuffle(drawn.begin(), drawn.end(), random);
    sparse.assign(drawn.begin(), drawn.begin() + entryCount);
    misses.assign(drawn.begin() + entryCount, drawn.begin() + 2 * entryCount);
    sparseShuffled = sparse;
    std::shuffle(sparseShuffled.begin(), sparseShuffled.end(), random);
    // The sorted copy serves for filling and the shuffled one for probing, so look-ups do not
    // follow the order of insertion.
    std::sort(sparse.begin(), sparse.end());
  }
};
// Built once, on the first call, and kept until the program exits; the registered benchmarks hold
// references to it and run long after registration has returned.
const Keys& keys() {
  static const Keys k;
  return k;
}

// The two low bytes of i become red and green: i = 0x1234 gives (52, 18, 7, 200). Ids below
// entryCount therefore get distinct colours, and i = 65536 gives the same colour as 0.
Color colourOf(unsigned int i) {
  return Color(i & 0xff, (i >> 8) & 0xff, 7, 200);
}
// Adds up every channel, so that a timed read depends on the whole colour and not on a part of it.
unsigned int sum(const Color& c) {
  return c.getR() + c.getG() + c.getB() + c.getA();
}

// One interface over every structure measured: store, read (the default when absent), walk.
struct ContainerStore {
  orv::MutableContainer<Color> c;
  void store(unsigned int i, const Color& v) { c.set(i, v); }
  Color read(unsigned int i) const { return c.get(i); }
  unsigned int walk() const {
    unsigned int total = 0;
    // The iterator yields ids, which are summed just as MapStore sums its keys. It belongs to this
    // method, which deletes it after the last id.
    orv::Iterator<unsigned int>* it = c.findAll(Color(), false);
    while (it->hasNext())
      total += it->next();
    delete it;
    return total;
  }
};
struct VectorStore {
  std::vector<Color> v;
  void store(unsigned int i, const Color& value) {
    // Grows to the highest id seen: a first store at id 5 makes six elements, five of them default
    // colours. This suits dense ids only, and is why there is no sparse benchmark of this
    // structure.
    if (i >= v.size())
      v.resize(i + 1);
    v[i] = value;
  }
  Color read(unsigned int i) const { return i < v.size() ? v[i] : Color(); }
};
// Same logic as VectorStore, but growing a deque at its end leaves the existing elements where
// they are instead of moving them to a larger block.
struct DequeStore {
  std::deque<Color> v;
  void store(unsigned int i, const Color& value) {
    if (i >= v.size())
      v.resize(i + 1);
    v[i] = value;
  }
  Color read(unsigned int i) const { return i < v.size() ? v[i] : Color(); }
};
template <typename MAP>
struct MapStore {
  MAP m;
  void store(unsigned int i, const Color& v) { m[i] = v; }
  Color read(unsigned int i) const {
    // find, unlike operator[], does not insert an entry for an absent id, so probing for misses
    // leaves the map as it was.
    auto found = m.find(i);
    return found == m.end() ? Color() : found->second;
  }
  // The order of the entries differs from map to map, but the sum of the keys does not depend on
  // it.
  unsigned int walk() const {
    unsigned int total = 0;
    for (const auto& entry : m)
      total += entry.first;
    return total;
  }
};
struct QHashStore {
  QHash<unsigned int, Color> m;
  void store(unsigned int i, const Color& v) { m.insert(i, v); }
  Color read(unsigned int i) const { return m.value(i, Color()); }
  unsigned int walk() const {
    unsigned int total = 0;
    // A plain QHash iterator dereferences to the value, so the key iterators are used to sum ids
    // as the other stores do.
    for (auto entry = m.keyBegin(); entry != m.keyEnd(); ++entry)
      total += *entry;
    return total;
  }
};
using UnorderedStore = MapStore<std::unordered_map<unsigned int, Color>>;
using AbslStore = MapStore<absl::flat_hash_map<unsigned int, Color>>;
using RobinStore = MapStore<tsl::robin_map<unsigned int, Color>>;

template <typename STORE>
void fill(STORE& store, const std::vector<unsigned int>& ids) {
  for (unsigned int i : ids)
    store.store(i, colourOf(i));
}

template <typename STORE>
void readAll(benchmark::State& state, const std::vector<unsigned int>& stored,
             const std::vector<unsigned int>& probes) {
  // Filled before the timing loop starts, so only the reads are measured.
  STORE store;
  fill(store, stored);
  for (auto _ : state) {
    unsigned int total = 0;
    for (unsigned int i : probes)
      total += sum(store.read(i));
    // Makes the total count as used; otherwise the compiler could drop the reads altogether.
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * probes.size());
}

// Builds the structure from empty each iteration; the bytes it holds afterwards are reported.
template <typename STORE>
void storeAll(benchmark::State& state, const std::vector<unsigned int>& ids) {
  double bytes = 0;
  for (auto _ : state) {
    // Taken before the store is created, so the store object itself is counted along with what it
    // allocates.
    const std::size_t before = liveBytes;
    auto* store = new STORE();
    fill(*store, ids);
    // Read while the store is still alive. Each iteration overwrites the figure, and the last one
    // is reported.
    bytes = double(liveBytes - before);
    benchmark::DoNotOptimize(store);
    // Destroying the structure is not part of storing, so it is kept out of the time.
    state.PauseTiming();
    delete store;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * ids.size());
  state.counters["bytes_per_value"] = bytes / double(ids.size());
}

template <typename STORE>
void overwriteAll(benchmark::State& state, const std::vector<unsigned int>& stored,
                  const std::vector<unsigned int>& order) {
  STORE store;
  fill(store, stored);
  unsigned int round = 0;
  for (auto _ : state) {
    // Shifts the colours every iteration so that a store changes the value held: id 10 is filled
    // with colourOf(10), then gets colourOf(11), then colourOf(12). The ids are already present,
    // so nothing is inserted.
    ++round;
    for (unsigned int i : order)
      store.store(i, colourOf(i + round));
  }
  state.SetItemsProcessed(state.iterations() * order.size());
}

// STORE needs a walk method, which VectorStore and DequeStore lack.
template <typename STORE>
void walkAll(benchmark::State& state, const std::vector<unsigned int>& stored) {
  STORE store;
  fill(store, stored);
  for (auto _ : state)
    benchmark::DoNotOptimize(store.walk());
  state.SetItemsProcessed(state.iterations() * stored.size());
}

// Stores that make a container change form back and forth: a sparse pass over a window (the
// hash form), then a dense pass over the same window (back to the vector form).
template <typename STORE>
void switchForms(benchmark::State& state) {
  constexpr unsigned int window = 1 << 14;
  for (auto _ : state) {
    // A new store per iteration, because the previous one ended up densely filled. Its
    // construction and destruction are part of the time.
    STORE store;
    for (unsigned int i = 0; i < window; i += 64)
      store.store(i, colourOf(i));
    // Ids that the sparse pass stored get a different colour here, so they are real overwrites.
    for (unsigned int i = 0; i < window; ++i)
      store.store(i, colourOf(i + 1));
    benchmark::DoNotOptimize(store);
  }
  // The sparse pass makes 16384 / 64 = 256 stores and the dense pass 16384, which is 16640 per
  // iteration.
  state.SetItemsProcessed(state.iterations() * (window + window / 64));
}

// Names read "<operation>_<structure>"; the reporter pairs them by operation.
template <typename STORE>
void registerDense(const std::string& structure) {
  // The structure's name must not contain an underscore, since the reporter splits at the last
  // one. The lambdas may capture k by reference because it refers to the static object in keys().
  const Keys& k = keys();
  benchmark::RegisterBenchmark(("Dense_GetRandom_" + structure).c_str(), [&k](benchmark::State& s) {
    readAll<STORE>(s, k.dense, k.denseShuffled);
  });
  benchmark::RegisterBenchmark(("Dense_GetSequential_" + structure).c_str(),
                               [&k](benchmark::State& s) { readAll<STORE>(s, k.dense, k.dense); });
  // This one builds from empty and so includes growth, while Dense_SetRandom overwrites a
  // structure that is already full.
  benchmark::RegisterBenchmark(("Dense_SetSequential_" + structure).c_str(),
                               [&k](benchmark::State& s) { storeAll<STORE>(s, k.dense); });
  benchmark::RegisterBenchmark(("Dense_SetRandom_" + structure).c_str(), [&k](benchmark::State& s) {
    overwriteAll<STORE>(s, k.dense, k.denseShuffled);
  });
}

template <typename STORE>
void registerSparse(const std::string& structure) {
  const Keys& k = keys();
  benchmark::RegisterBenchmark(("Sparse_Insert_" + structure).c_str(),
                               [&k](benchmark::State& s) { storeAll<STORE>(s, k.sparseShuffled); });
  benchmark::RegisterBenchmark(("Sparse_FindHit_" + structure).c_str(), [&k](benchmark::State& s) {
    readAll<STORE>(s, k.sparse, k.sparseShuffled);
  });
  benchmark::RegisterBenchmark(("Sparse_FindMiss_" + structure).c_str(), [&k](benchmark::State& s) {
    readAll<STORE>(s, k.sparse, k.misses);
  });
  benchmark::RegisterBenchmark(
      ("Sparse_SetRandom_" + structure).c_str(),
      [&k](benchmark::State& s) { overwriteAll<STORE>(s, k.sparse, k.sparseShuffled); });
  benchmark::RegisterBenchmark(("Sparse_Iterate_" + structure).c_str(),
                               [&k](benchmark::State& s) { walkAll<STORE>(s, k.sparse); });
}

// The vector and the deque are left out of the sparse set: an id near 2^31 would make them
// allocate that many elements.
void registerAll() {
  registerDense<ContainerStore>("MutableContainer");
  registerDense<VectorStore>("StdVector");
  registerDense<DequeStore>("StdDeque");
  registerSparse<ContainerStore>("MutableContainer");
  registerSparse<UnorderedStore>("StdUnorderedMap");
  registerSparse<QHashStore>("QHash");
  registerSparse<AbslStore>("AbslFlatHashMap");
  registerSparse<RobinStore>("TslRobinMap");
  benchmark::RegisterBenchmark("Switch_SparseThenDense_MutableContainer",
                               &switchForms<ContainerStore>);
  benchmark::RegisterBenchmark("Switch_SparseThenDense_StdUnorderedMap",
                               &switchForms<UnorderedStore>);
}

// After the usual report: each MutableContainer figure against the vector (dense) or the
// fastest hash map (sparse), and the bytes each structure holds per value.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      // "Dense_GetRandom_StdVector" splits into the operation "Dense_GetRandom" and the structure
      // "StdVector".
      const std::size_t split = name.rfind('_');
      const std::string operation = name.substr(0, split);
      const std::string structure = name.substr(split + 1);
      // Turns a rate into nanoseconds per item: 5e8 items per second becomes 2 ns. at() throws if
      // the counter is absent, so every benchmark registered here has to call SetItemsProcessed.
      perItem[operation][structure] = 1e9 / double(run.counters.at("items_per_second"));
      auto bytes = run.counters.find("bytes_per_value");
      if (bytes != run.counters.end())
        memory[operation][structure] = bytes->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [operation, figures] : perItem) {
      auto mine = figures.find("MutableContainer");
      // A command-line filter can leave an operation without its MutableContainer run, or below
      // without a baseline; no ratio is printed then.
      if (mine == figures.end())
        continue;
      std::string baseline;
      double best = 0;
      for (const auto& [structure, time] : figures) {
        // The deque is never a baseline, which leaves the vector for dense operations. For sparse
        // ones the lowest time wins: 12, 9 and 15 ns give 9. The deque's memory is still listed
        // further down.
        if (structure == "MutableContainer" || structure == "StdDeque")
          continue;
        if (baseline.empty() || time < best)
          baseline = structure, best = time;
      }
      if (baseline.empty())
        continue;
      std::printf("ratio %s MutableContainer / %s: %.2f (%.2f ns against %.2f ns per item)\n",
                  operation.c_str(), baseline.c_str(), mine->second / best, mine->second, best);
    }
    for (const auto& [operation, figures] : memory)
      for (const auto& [structure, bytes] : figures)
        std::printf("bytes per value %s %s: %.2f\n", operation.c_str(), structure.c_str(), bytes);
  }

 private:
  std::map<std::string, std::map<std::string, double>> perItem, memory;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Registration has to precede the run, and it also builds the keys, so their cost falls outside
  // the measurements.
  registerAll();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
