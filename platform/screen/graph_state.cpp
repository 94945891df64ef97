/*
 * Owns the single graphics state shared by the drawing operations, and derives from it whether and
 * where they may draw.
 */
#include "platform/screen/graph_state.h"

namespace {

GraphState state;

}  // namespace

GraphState& Graph() { return state; }

bool GraphReady() {
  if (state.on) return true;
  state.result = grNoInitGraph;
  return false;
}

PixelRect ClipArea() {
  if (!state.view.clip) return PixelRect{0, 0, kScreenWidth - 1, kScreenHeight - 1};
  return PixelRect{state.view.x1, state.view.y1, state.view.x2, state.view.y2};
}
