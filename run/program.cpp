// The run driver: the dialog, the search and the run log, phase by phase.
// Every console and log statement is followed by its check (EndStatement);
// a failure anywhere throws RunError, which RunProgram turns into the stop.
#include "run/program.h"

#include <string_view>

#include "numeric/decimal_places.h"
#include "numeric/golden_section.h"
#include "numeric/number_text.h"
#include "numeric/objective.h"
#include "numeric/read_real.h"
#include "numeric/run_error.h"
#include "platform/console/console.h"
#include "platform/console/console_reset.h"
#include "platform/console/cp866.h"
#include "platform/screen/graph.h"
#include "plot/axes.h"
#include "plot/curve.h"
#include "plot/exit_prompt.h"
#include "plot/plot_numbers.h"
#include "plot/startup.h"
#include "run/console_input.h"
#include "run/run_log.h"
#include "run/stop.h"

namespace {

// The run state, each written once.
extended Eps;   // admissible error, as typed (first answer)
extended A;     // left end of the interval, as typed
extended B;     // right end of the interval, as typed
extended XMin;  // abscissa of the minimum found

constexpr auto kTitle1 = Cp866Literal("Поиск минимума функции");
constexpr auto kTitle2 = Cp866Literal("f(x) = (27 - 18*x + 2*x*x)*Exp(-x/3)");
constexpr auto kTitle3 = Cp866Literal("методом золотого сечения");
constexpr auto kEpsPrompt = Cp866Literal("Допустимая погрешность: ");
constexpr auto kIntervalPrompt = Cp866Literal("Интервал изменения аргумента A,B: ");
constexpr auto kIntervalLog = Cp866Literal("Интервал поиска: [");
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kLogFileName[] = "quorvan.log";
constexpr std::string_view kExitPrompt = "Press any key to exit";

// The plot's call arguments, by name.
constexpr std::uint16_t kBlack = 0;
constexpr std::uint16_t kWhite = 15;
constexpr bool kClearPlotArea = true;
constexpr std::int16_t kExitPromptLeft = 0;  // bottom left of the screen
constexpr std::int16_t kExitPromptTop = 460;

// The places of the statements that can stop, in the order they run.
constexpr StopPlace kLogCreated{kUnitProgram, 0x006F};
constexpr StopPlace kTitleShown{kUnitProgram, 0x0078};  // each of the three
constexpr StopPlace kTitleLogged{kUnitProgram, 0x007C};
constexpr StopPlace kEmptyLineShown{kUnitProgram, 0x007F};
constexpr StopPlace kEpsPromptShown{kUnitProgram, 0x0082};
constexpr StopPlace kEpsRead{kUnitProgram, 0x0085};
constexpr StopPlace kEpsLogged{kUnitProgram, 0x0088};
constexpr StopPlace kIntervalPromptShown{kUnitProgram, 0x008B};
constexpr StopPlace kIntervalRead{kUnitProgram, 0x008F};
constexpr StopPlace kIntervalLogged{kUnitProgram, 0x0097};
constexpr StopPlace kResultShown{kUnitProgram, 0x009E};
constexpr StopPlace kResultLogged{kUnitProgram, 0x00A0};
constexpr StopPlace kLogClosed{kUnitProgram, 0x00A2};

// The text of every number of the run: width 1, as many decimals as Eps asks.
ShortText NumberText(extended value) { return FixedText(value, 1, DecimalPlaces(Eps)); }

// One console or log statement: its items in turn; the first failure stays
// pending and the items after it do nothing; EndStatement turns a failure
// into the stop at the statement's place.
//
//   ConsoleItem(title); ConsoleItem(kLineEnd); EndStatement(kTitleShown);
int pending = 0;

void ConsoleItem(std::string_view text) {
  if (pending == 0) pending = ConsoleWrite(text);
}

void LogItem(std::string_view text) {
  if (pending == 0) pending = RunLogWrite(text);
}

void LogLineItem(std::string_view text) {
  if (pending == 0) pending = RunLogWriteLine(text);
}

// One number of an answer; after a failure it stays unread (0.0).
void ReadItem(extended& value) {
  value = 0;
  if (pending != 0) return;
  pending = ReadReal(Input(), value);
  if (pending == 0) pending = Input().Status();
}

// What follows the last number on its line is not read.
void SkipLineItem() {
  if (pending != 0) return;
  SkipLine(Input());
  pending = Input().Status();
}

// A statement that is a single call: its I/O result.
void ResultItem(int result) {
  if (pending == 0) pending = result;
}

void EndStatement(StopPlace where) {
  const int result = pending;
  pending = 0;
  CheckIo(result, where);
}

ShortText ResultLine() {
  ShortText line("F(");
  line.Append(NumberText(XMin).View());
  line.Append(") = ");
  line.Append(NumberText(F(XMin)).View());
  return line;
}

void RunPhases() {
  // Run log: created before graphics mode goes on.
  ResultItem(RunLogCreate(kLogFileName));
  EndStatement(kLogCreated);
  // Plot: graphics mode, the axes and the curve under the dialog.
  OpenGraphics();
  DrawAxes(kBlack, kBlack, kWhite, PixelUnitReal6, kClearPlotArea, "x", "y");
  PlotCurve();
  // Titles: on the console and in the log, and an empty line.
  for (std::string_view title : {kTitle1.View(), kTitle2.View(), kTitle3.View()}) {
    ConsoleItem(title);
    ConsoleItem(kLineEnd);
    EndStatement(kTitleShown);
  }
  for (std::string_view title : {kTitle1.View(), kTitle2.View(), kTitle3.View()}) {
    LogLineItem(title);
    EndStatement(kTitleLogged);
  }
  ConsoleItem(kLineEnd);
  EndStatement(kEmptyLineShown);
  // Admissible error: asked, read and logged.
  ConsoleItem(kEpsPrompt.View());
  EndStatement(kEpsPromptShown);
  ReadItem(Eps);
  SkipLineItem();
  EndStatement(kEpsRead);
  LogItem(kEpsPrompt.View());
  LogLineItem(NumberText(Eps).View());
  EndStatement(kEpsLogged);
  // Interval: both numbers in one statement.
  ConsoleItem(kIntervalPrompt.View());
  EndStatement(kIntervalPromptShown);
  ReadItem(A);
  ReadItem(B);
  SkipLineItem();
  EndStatement(kIntervalRead);
  {
    ShortText line(kIntervalLog.View());
    line.Append(NumberText(A).View());
    line.Append(',');
    line.Append(NumberText(B).View());
    line.Append(']');
    LogLineItem(line.View());
    EndStatement(kIntervalLogged);
  }
  // Search.
  XMin = GoldenSection(A, B, Eps, F);
  // Result: on the console and in the log; the log is complete.
  ConsoleItem(ResultLine().View());
  ConsoleItem(kLineEnd);
  EndStatement(kResultShown);
  LogLineItem(ResultLine().View());
  EndStatement(kResultLogged);
  ResultItem(RunLogClose());
  EndStatement(kLogClosed);
  // Ending: the marker, the exit prompt, text mode again.
  MarkMinimum(XMin, Eps);
  BlinkUntilKey(kExitPromptLeft, kExitPromptTop, kExitPrompt);
  CloseGraphics();
}

// The run layer's own state.
void ResetRun() {
  Eps = A = B = XMin = 0;
  pending = 0;
  Input().Reset();
  ResetRunLog();
}

}  // namespace

RunOutcome RunProgram() {
  // Every layer's state as at the start of the process, bottom up.  The
  // break flag is the process's, not the run's: a break that came while the
  // program started stops the first statement, so it is not cleared here.
  ResetScreen();
  ResetConsole();
  ResetPlot();
  ResetRun();
  try {
    InitPlotting();
    RunPhases();
    return {0, RunEnd::kComplete};
  } catch (const RunError& error) {
    return StopRun(error);
  }
}

RunValues LatestValues() { return {Eps, A, B, XMin}; }
