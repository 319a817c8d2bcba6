// Cost of raising a listener list of ten callbacks, with the heap allocations a raise makes
// (counted by replacing the global allocator of this program).
#include "platform/engine/listener_list.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> allocations{0};
}  // namespace

// The replacements below pair malloc with free, which the compiler cannot see across them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;  // NOLINT(cppcoreguidelines-no-malloc)
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);  // NOLINT(cppcoreguidelines-no-malloc)
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);  // NOLINT(cppcoreguidelines-no-malloc)
}

namespace {

// Listeners with a little state each, big enough that a copy of one would not fit a
// std::function's inline buffer.
void BM_RaiseTenListeners(benchmark::State& state) {
  engine::ListenerList list;
  long long sum = 0;
  for (int i = 0; i < 10; ++i) {
    list.AddListener([&sum, i, a = 0LL, b = 0LL, c = 0LL]() mutable { sum += i + a + b + c; });
  }
  list.Invoke();  // a first raise may size a reusable buffer
  long long before = allocations.load();
  for (auto _ : state) list.Invoke();
  long long made = allocations.load() - before;
  benchmark::DoNotOptimize(sum);
  state.counters["allocs_per_raise"] =
      static_cast<double>(made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaiseTenListeners);

}  // namespace
