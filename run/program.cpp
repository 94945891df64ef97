// The run driver: the dialog, the search and the run log, phase by phase.
// Every console and log statement is followed by its check (CheckIo); a
// failure anywhere throws RunError, which RunProgram turns into the stop.
#include "run/program.h"

#include <string_view>

#include "numeric/decimal_places.h"
#include "numeric/golden_section.h"
#include "numeric/number_text.h"
#include "numeric/objective.h"
#include "numeric/read_real.h"
#include "numeric/run_error.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "plot/axes.h"
#include "plot/curve.h"
#include "plot/exit_prompt.h"
#include "plot/plot_numbers.h"
#include "plot/startup.h"
#include "run/console_input.h"
#include "run/run_log.h"
#include "run/run_state.h"
#include "run/stop.h"

extended Eps;
extended A;
extended B;
extended XMin;

namespace {

constexpr auto kTitle1 = Cp866Literal("Поиск минимума функции");
constexpr auto kTitle2 = Cp866Literal("f(x) = (27 - 18*x + 2*x*x)*Exp(-x/3)");
constexpr auto kTitle3 = Cp866Literal("методом золотого сечения");
constexpr auto kEpsPrompt = Cp866Literal("Допустимая погрешность: ");
constexpr auto kIntervalPrompt = Cp866Literal("Интервал изменения аргумента A,B: ");
constexpr auto kIntervalLog = Cp866Literal("Интервал поиска: [");
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kLogFileName[] = "quorvan.log";
constexpr std::string_view kExitPrompt = "Press any key to exit";

// The text of every number of the run: width 1, as many decimals as Eps asks.
ShortText NumberText(extended value) { return FixedText(value, 1, DecimalPlaces(Eps)); }

// Console statements: the items in turn; the first failure stays pending and
// the rest of the statement does nothing.
int Write(int pending, std::string_view text) {
  return pending != 0 ? pending : ConsoleWrite(text);
}

// One number of an answer; a pending error leaves it unread (0.0).
extended ReadNumber(int& pending) {
  extended value = 0;
  if (pending != 0) return value;
  pending = ReadReal(Input(), value);
  if (pending == 0) pending = Input().Status();
  return value;
}

void DropRestOfLine(int& pending) {
  if (pending != 0) return;
  SkipLine(Input());
  pending = Input().Status();
}

ShortText ResultLine() {
  ShortText line("F(");
  line.Append(NumberText(XMin).View());
  line.Append(") = ");
  line.Append(NumberText(F(XMin)).View());
  return line;
}

void RunPhases() {
  // 1: the run log, before graphics mode goes on.
  CheckIo(RunLogCreate(kLogFileName));
  // 2-4: graphics mode, the axes and the curve under the dialog.
  OpenGraphics();
  DrawAxes(0, 0, 15, PixelUnitReal6, true, "x", "y");
  PlotCurve();
  // 5-7: the titles, on the console and in the log, and an empty line.
  for (std::string_view title : {kTitle1.View(), kTitle2.View(), kTitle3.View()}) {
    CheckIo(Write(Write(0, title), kLineEnd));
  }
  for (std::string_view title : {kTitle1.View(), kTitle2.View(), kTitle3.View()}) {
    CheckIo(RunLogWriteLine(title));
  }
  CheckIo(Write(0, kLineEnd));
  // 8-9: the admissible error.
  CheckIo(Write(0, kEpsPrompt.View()));
  int io = 0;
  Eps = ReadNumber(io);
  DropRestOfLine(io);
  CheckIo(io);
  {
    int rc = RunLogWrite(kEpsPrompt.View());
    if (rc == 0) rc = RunLogWriteLine(NumberText(Eps).View());
    CheckIo(rc);
  }
  // 10-11: the interval, both numbers in one statement.
  CheckIo(Write(0, kIntervalPrompt.View()));
  io = 0;
  A = ReadNumber(io);
  B = ReadNumber(io);
  DropRestOfLine(io);
  CheckIo(io);
  {
    ShortText line(kIntervalLog.View());
    line.Append(NumberText(A).View());
    line.Append(',');
    line.Append(NumberText(B).View());
    line.Append(']');
    CheckIo(RunLogWriteLine(line.View()));
  }
  // 12: the search.
  XMin = GoldenSection(A, B, Eps, F);
  // 13-15: the result, on the console and in the log; the log is complete.
  CheckIo(Write(Write(0, ResultLine().View()), kLineEnd));
  CheckIo(RunLogWriteLine(ResultLine().View()));
  CheckIo(RunLogClose());
  // 16-18: the marker, the exit prompt, text mode again.
  MarkMinimum(XMin, Eps);
  BlinkUntilKey(0, 460, kExitPrompt);
  CloseGraphics();
}

}  // namespace

int RunProgram() {
  Eps = A = B = XMin = 0;
  Input().Reset();
  ResetConsole();
  try {
    InitPlotting();
    RunPhases();
    return 0;
  } catch (const RunError& error) {
    return StopRun(error);
  }
}
