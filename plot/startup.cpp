#include "plot/startup.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "numeric/run_error.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/console/line_editor.h"
#include "platform/screen/graph.h"
#include "plot/random.h"

namespace {

constexpr std::string_view kDefaultDriverPath = "e:\\zr\\bgi";

}  // namespace

ShortText DriverPath(kDefaultDriverPath);

namespace {

constexpr std::string_view kErrorPrefix = "Graphics error:";
constexpr std::string_view kPathPrompt = "Enter the correct path to the BGI-driver: ";

// "Graphics error:" and the message as one console statement.
int WriteGraphError(std::int16_t code) {
  const std::string message = GraphErrorMsg(code);
  // Room for the prefix, a message cut at kCapacity characters, and CR LF, so the unchecked writes
  // below stay inside the array.
  char line[kErrorPrefix.size() + ShortText::kCapacity + 2];
  std::size_t length = 0;
  for (char c : kErrorPrefix) line[length++] = c;
  for (std::size_t i = 0; i < message.size() && i < ShortText::kCapacity; ++i) {
    line[length++] = message[i];
  }
  line[length++] = '\r';
  line[length++] = '\n';
  return ConsoleWrite(std::string_view(line, length));
}

// The places of the start-up's statements that can stop.
constexpr StopPlace kPathRead{kUnitStartup, 0x002D};
constexpr StopPlace kPathEnded{kUnitStartup, 0x002E};
constexpr StopPlace kGraphErrorShown{kUnitStartup, 0x0043};
constexpr StopPlace kPathPromptShown{kUnitStartup, 0x0044};

void AskForDriverPath() {
  char answer[ShortText::kCapacity];
  int length = 0;
  bool ended = false;
  CheckIo(ConsoleReadLine(answer, ShortText::kCapacity, length, ended), kPathRead);
  if (ended && length == 0) RaiseRunError(kEndOfInput, kPathEnded);
  DriverPath.Assign(std::string_view(answer, static_cast<std::size_t>(length)));
}

}  // namespace

void InitPlotting() {
  const TimeOfDay now = GetTime();
  // At 13:45 the low word is 13 * 256 + 45 = 3373.
  const auto low = static_cast<std::uint32_t>((now.hour * 256 + now.minute) & 0xFFFF);
  const auto high = static_cast<std::uint32_t>((now.second * 256 + now.hundredths) & 0xFFFF);
  SetRandomSeed(high << 16 | low);
  SetDirectVideo(false);
}

void OpenGraphics() {
  for (;;) {
    std::int16_t driver = Detect;
    std::int16_t mode = 0;
    InitGraph(driver, mode, DriverPath.View());
    const std::int16_t result = GraphResult();
    if (result == grOk) return;
    CheckIo(WriteGraphError(result), kGraphErrorShown);
    CheckIo(ConsoleWrite(kPathPrompt), kPathPromptShown);
    AskForDriverPath();
  }
}

void CloseGraphics() { CloseGraph(); }

void ResetPlot() {
  DriverPath.Assign(kDefaultDriverPath);
  SetRandomSeed(0);
}
