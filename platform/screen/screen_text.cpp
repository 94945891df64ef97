#include "platform/screen/screen_text.h"

#include "platform/screen/screen_buffer.h"

namespace {

struct TextState {
  std::vector<TextRun> runs;
  Framebuffer before;  // the screen as the open run found it
  bool recording = false;
};
TextState state;

}  // namespace

const std::vector<TextRun>& ScreenTextRuns() { return state.runs; }

void BeginTextRun() {
  state.before = Screen();
  state.recording = true;
}

void EndTextRun(const PixelRect& changed, std::string_view text, std::uint8_t colour) {
  if (!state.recording) return;
  state.recording = false;
  if (changed.Empty()) return;  // blanks, or clipped away
  const Framebuffer& screen = Screen();
  TextRun run;
  run.box = changed;
  run.text = text;
  run.colour = colour;
  for (int y = changed.y1; y <= changed.y2; ++y) {
    for (int x = changed.x1; x <= changed.x2; ++x) {
      if (screen.pixels[y][x] == state.before.pixels[y][x]) continue;
      run.pixels.push_back(static_cast<std::uint32_t>(y * kScreenWidth + x));
      run.under.push_back(state.before.pixels[y][x]);
    }
  }
  if (run.pixels.empty()) return;  // drawn as it already stood
  for (auto it = state.runs.begin(); it != state.runs.end(); ++it) {
    if (it->text == run.text && it->pixels == run.pixels) {
      run.under = std::move(it->under);
      state.runs.erase(it);
      break;
    }
  }
  if (state.runs.size() >= kMaxTextRuns) state.runs.erase(state.runs.begin());
  state.runs.push_back(std::move(run));
}

void ClearScreenText() {
  state.runs.clear();
  state.recording = false;
}
