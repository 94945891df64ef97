// The exponential and the cost of F's flag checks.
//
// F as the program has it (its own Exp, one look at the flags) beside the
// same steps with the C library's expl, with no flag handling at all, and as
// they were before (flags cleared and checked twice around expl); and the
// search on F beside the same search on the bare F.  Run interleaved with
// repetitions and compare medians (docs/performance.md): quorvan_bench
// --benchmark_filter='Exp|BM_F_|Search' --benchmark_repetitions=15
// --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "bench/plain_exp.h"
#include "bench/search_cases.h"
#include "numeric/exponential.h"
#include "numeric/float_check.h"
#include "numeric/golden_section.h"
#include "numeric/objective.h"

namespace {

constexpr StopPlace kTestPlace{0x00FF, 0x1234};  // no statement of the program

// F's steps with the exponential given and no flag handling.
template <extended (*Exponential)(extended)>
extended BareF(extended x) {
  KeepFloat(x);
  extended t1 = x * 18.0f;
  extended t2 = 27.0f - t1;
  extended t3 = x * 2.0f;
  extended t4 = t3 * x;
  extended p = t2 + t4;
  extended u = -x / 3.0f;
  extended result = p * Exponential(u);
  KeepFloat(result);
  return result;
}

extended LibraryExp(extended u) { return PlainExp(u); }

// F as it was: flags cleared, then checked after the terms and at the end.
extended FWithTwoChecks(extended x) {
  ClearFloatFlags();
  KeepFloat(x);
  extended t1 = x * 18.0f;
  extended t2 = 27.0f - t1;
  extended t3 = x * 2.0f;
  extended t4 = t3 * x;
  KeepFloat(t2);
  KeepFloat(t4);
  CheckFloatFlags(kTestPlace);
  extended p = t2 + t4;
  extended u = -x / 3.0f;
  extended result = p * PlainExp(u);
  KeepFloat(result);
  CheckFloatFlags(kTestPlace);
  return result;
}

// F with the C library's exponential and one look at the flags, going back
// as F does: only with a flag up are the steps taken again with the checks.
extended FWithExpl(extended x) {
  const extended result = BareF<LibraryExp>(x);
  if (!FloatTrapPending()) return result;
  return FWithTwoChecks(x);
}

// Each starts with clear flags: another benchmark run before it in the same
// process may have left one up, which F's checks would stop on.
template <extended (*Function)(extended)>
void BM_Function(benchmark::State& state) {
  ClearFloatFlags();
  extended x = 3.5322315L;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    extended y = Function(x);
    benchmark::DoNotOptimize(y);
  }
}
// At the argument F gives the exponential at the typical run's minimum.
template <extended (*Exponential)(extended)>
void BM_Exponential(benchmark::State& state) {
  ClearFloatFlags();
  extended u = -3.5322315L / 3;
  for (auto _ : state) {
    benchmark::DoNotOptimize(u);
    extended e = Exponential(u);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_Exponential<Exp>)->Name("BM_Exp");
BENCHMARK(BM_Function<F>)->Name("BM_F_Program");
BENCHMARK(BM_Function<BareF<Exp>>)->Name("BM_F_BareExp");
#if !QUORVAN_SOFT_EXTENDED
BENCHMARK(BM_Exponential<LibraryExp>)->Name("BM_Expl");
BENCHMARK(BM_Function<FWithExpl>)->Name("BM_F_Expl");
BENCHMARK(BM_Function<BareF<LibraryExp>>)->Name("BM_F_BareExpl");
BENCHMARK(BM_Function<FWithTwoChecks>)->Name("BM_F_TwoChecksExpl");
#endif

// How often Exp needs its careful evaluation: the share of 2^24 arguments
// that the first one leaves undecided, over the search's range (u = -x/3 for
// x in [1, 10], as F asks) and over a wide one (|u| from 2^-60 to 2^13, e^u
// normal, evenly by binade).  One pass each; the figure is the counter.
void BM_ExpCarefulShare(benchmark::State& state) {
  const bool wide = state.range(0) != 0;
  constexpr int kArguments = 1 << 24;
  std::mt19937_64 random(2027);
  std::uniform_int_distribution<std::uint64_t> significand(std::uint64_t{1} << 63,
                                                           ~std::uint64_t{0});
  double careful = 0;
  for (auto _ : state) {
    careful = 0;
    for (int i = 0; i < kArguments; ++i) {
      extended u;
      if (wide) {
        const int biased = 16383 - 60 + static_cast<int>(random() % 73);
        u = FromBits(
            {significand(random), static_cast<std::uint16_t>(biased | (random() & 1) << 15)});
      } else {
        const extended x = 1 + 9 * (static_cast<extended>(random() >> 11) / 9007199254740992.0L);
        u = -x / 3;
      }
      if (!ExpDecidesQuickly(u)) ++careful;
    }
  }
  state.counters["arguments"] = kArguments;
  state.counters["careful"] = careful;
  state.SetLabel(wide ? "|u| in 2^-60..2^13" : "u = -x/3, x in [1, 10]");
}
BENCHMARK(BM_ExpCarefulShare)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

template <extended (*Function)(extended)>
void BM_Search(benchmark::State& state) {
  const SearchCase& c = kSearchCases[state.range(0)];
  ClearFloatFlags();
  for (auto _ : state) {
    extended xmin = GoldenSection(kSearchLeft, kSearchRight, c.eps, Function);
    benchmark::DoNotOptimize(xmin);
  }
  state.SetLabel(c.name);
}
BENCHMARK(BM_Search<F>)->Name("BM_Search_Program")->DenseRange(0, 1);
BENCHMARK(BM_Search<BareF<Exp>>)->Name("BM_Search_BareExp")->DenseRange(0, 1);
#if !QUORVAN_SOFT_EXTENDED
BENCHMARK(BM_Search<BareF<LibraryExp>>)->Name("BM_Search_BareExpl")->DenseRange(0, 1);
#endif

}  // namespace
