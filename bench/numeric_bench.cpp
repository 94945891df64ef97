// The numeric layer: F, the golden-section search at three tolerances, and
// the number text of the typical run (its answers read, its result written).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/plain_exp.h"
#include "bench/search_cases.h"
#include "numeric/decimal_places.h"
#include "numeric/golden_section.h"
#include "numeric/number_text.h"
#include "numeric/objective.h"
#include "numeric/read_real.h"
#include "plot/plot_numbers.h"

namespace {

long evaluations = 0;

void BM_F(benchmark::State& state) {
  extended x = 3.5322315L;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    extended y = F(x);
    benchmark::DoNotOptimize(y);
  }
}
BENCHMARK(BM_F);

// The curve's 300 abscissas, as PlotCurve evaluates them.
void BM_F_CurveRange(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 20; i <= 319; ++i) {
      extended y = F(static_cast<extended>(i) * PixelUnit);
      benchmark::DoNotOptimize(y);
    }
  }
  state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_F_CurveRange);

// The search alone, besides on F: the same loop on the formula in extended
// with expl (the software type: its Exp) and no floating-point checks, to set
// beside GSL on its own double F.
extended PlainF(extended x) { return (27 - 18 * x + 2 * x * x) * PlainExp(-x / 3); }

template <extended (*Function)(extended)>
extended Counted(extended x) {
  ++evaluations;
  return Function(x);
}

template <extended (*Function)(extended)>
void BM_GoldenSection(benchmark::State& state) {
  const SearchCase& c = kSearchCases[state.range(0)];
  extended xmin = 0;
  evaluations = 0;
  for (auto _ : state) {
    xmin = GoldenSection(kSearchLeft, kSearchRight, c.eps, Counted<Function>);
    benchmark::DoNotOptimize(xmin);
  }
  state.SetLabel(c.name);
  state.counters["evaluations"] = static_cast<double>(evaluations) / state.iterations();
  state.counters["error"] = static_cast<double>(xmin - kTrueMinimum);
}
BENCHMARK(BM_GoldenSection<F>)->Name("BM_GoldenSection")->DenseRange(0, kSearchCaseCount - 1);
BENCHMARK(BM_GoldenSection<PlainF>)
    ->Name("BM_GoldenSectionPlainF")
    ->DenseRange(0, kSearchCaseCount - 1);

void BM_DecimalPlaces(benchmark::State& state) {
  extended eps = 0.002L;
  for (auto _ : state) {
    benchmark::DoNotOptimize(eps);
    benchmark::DoNotOptimize(DecimalPlaces(eps));
  }
}
BENCHMARK(BM_DecimalPlaces);

// The two numbers of the result line, "F(3.532) = -3.582".
void BM_FixedText(benchmark::State& state) {
  extended x = GoldenSection(kSearchLeft, kSearchRight, 0.002L, F);
  extended y = F(x);
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    ShortText a = FixedText(x, 1, 3);
    ShortText b = FixedText(y, 1, 3);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_FixedText);

// The two answers of the typical run, as the console hands them over.
void BM_ReadReal(benchmark::State& state) {
  for (auto _ : state) {
    StringStream first("0.002\r\n");
    StringStream second("1 10\r\n");
    extended eps, a, b;
    int rc = ReadReal(first, eps);
    SkipLine(first);
    rc |= ReadReal(second, a);
    rc |= ReadReal(second, b);
    SkipLine(second);
    benchmark::DoNotOptimize(rc);
    benchmark::DoNotOptimize(eps);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_ReadReal);

}  // namespace
