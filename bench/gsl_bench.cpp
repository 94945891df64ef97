// GSL's golden-section minimiser on the same F, interval and tolerances as
// BM_GoldenSection, for comparison.
//
// Stopping rule: gsl_min_test_interval with epsabs = Eps and epsrel = 0, so
// GSL stops once its bracket is narrower than Eps.  quorvan stops once its
// step d = R * (bracket) is at or below Eps, that is with a bracket of up to
// Eps / R = 1.618 Eps; GSL's rule is the stricter by about one step.  With
// Eps = 0 both run until the bracket can shrink no further: quorvan's step
// in extended, GSL in double until an iteration finds no new point to place
// (gsl_min_fminimizer_iterate fails).
//
// Two F's for GSL, so that searches are compared with searches: GSL's own,
// the formula in double with libm's exp (the way a GSL user writes it), and
// quorvan's checked extended F through a double wrapper.
#include <benchmark/benchmark.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_min.h>

#include <cmath>
#include <string>

#include "bench/search_cases.h"
#include "numeric/golden_section.h"
#include "numeric/objective.h"

namespace {

long evaluations = 0;

double CountedF(double x, void*) {
  ++evaluations;
  return static_cast<double>(F(static_cast<extended>(x)));
}

double CountedPlainF(double x, void*) {
  ++evaluations;
  return (27 - 18 * x + 2 * x * x) * std::exp(-x / 3);
}

constexpr int kMaxIterations = 100000;

// One minimisation; returns the abscissa found, or NaN when GSL refused.
double GslMinimise(gsl_min_fminimizer* s, double eps, double (*g)(double, void*)) {
  gsl_function f{g, nullptr};
  const double a = static_cast<double>(kSearchLeft);
  const double b = static_cast<double>(kSearchRight);
  // The first guess: quorvan's left inner point, b - R (b - a).
  const double guess = b - static_cast<double>(kGoldenRatio) * (b - a);
  if (gsl_min_fminimizer_set(s, &f, guess, a, b) != GSL_SUCCESS) return __builtin_nan("");
  // An iteration that can place no new point fails: the end for Eps = 0.
  for (int i = 0; i < kMaxIterations; ++i) {
    if (gsl_min_fminimizer_iterate(s) != GSL_SUCCESS) break;
    if (gsl_min_test_interval(gsl_min_fminimizer_x_lower(s), gsl_min_fminimizer_x_upper(s), eps,
                              0.0) == GSL_SUCCESS) {
      break;
    }
  }
  return gsl_min_fminimizer_x_minimum(s);
}

// range(0): the search case; range(1): 0 GSL's own double F, 1 quorvan's F.
void BM_GslGoldenSection(benchmark::State& state) {
  const SearchCase& c = kSearchCases[state.range(0)];
  const bool quorvanF = state.range(1) != 0;
  gsl_set_error_handler_off();
  gsl_min_fminimizer* s = gsl_min_fminimizer_alloc(gsl_min_fminimizer_goldensection);
  double xmin = 0;
  evaluations = 0;
  for (auto _ : state) {
    xmin = GslMinimise(s, static_cast<double>(c.eps), quorvanF ? CountedF : CountedPlainF);
    benchmark::DoNotOptimize(xmin);
  }
  if (xmin != xmin) state.SkipWithError("gsl_min_fminimizer_set refused the first guess");
  gsl_min_fminimizer_free(s);
  state.SetLabel(std::string(c.name) + (quorvanF ? " quorvan's F" : " double F"));
  state.counters["evaluations"] = static_cast<double>(evaluations) / state.iterations();
  state.counters["error"] = static_cast<double>(static_cast<extended>(xmin) - kTrueMinimum);
}
BENCHMARK(BM_GslGoldenSection)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kSearchCaseCount - 1, 1), {0, 1}});

}  // namespace
