#include "platform/screen/screen_text.h"

#include <cstring>

#include "platform/screen/screen_buffer.h"

namespace {

struct TextState {
  std::vector<TextRun> runs;
  Framebuffer before;  // the noted rows as the open run found them
  int firstRow = 0, endRow = 0;
  bool recording = false;
};
TextState state;

}  // namespace

const std::vector<TextRun>& ScreenTextRuns() { return state.runs; }

void BeginTextRun(int firstRow, int endRow) {
  state.firstRow = firstRow < 0 ? 0 : firstRow;
  state.endRow = endRow > kScreenHeight ? kScreenHeight : endRow;
  state.recording = state.firstRow < state.endRow;
  if (!state.recording) return;
  std::memcpy(
      state.before.pixels[state.firstRow], Screen().pixels[state.firstRow],
      sizeof state.before.pixels[0] * static_cast<std::size_t>(state.endRow - state.firstRow));
}

void EndTextRun(const PixelRect& changed, std::string_view text, std::uint8_t colour) {
  if (!state.recording) return;
  state.recording = false;
  if (changed.Empty()) return;  // blanks, or clipped away
  if (changed.y1 < state.firstRow || changed.y2 >= state.endRow) return;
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
