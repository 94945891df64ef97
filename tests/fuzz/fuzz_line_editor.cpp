// The console's line reading on any keys, on the off-screen screen in
// graphics mode with the echo painted there.
//
// Input: a mode byte (odd: the input comes as whole lines, as from a pipe;
// even: as keys), a capacity byte (capacity = byte - 2, so -2 to 253), then
// the keys: a byte 1-255 is that character key, 0 then c the extended key c,
// 0 then 0 Ctrl-Break.  In line mode the rest is split at LF into lines, the
// last one without a line end.
//
// Lines are read until the input has ended.  Every line must fit the buffer
// (min(capacity, 126) bytes, exactly that much allocated), equal the line an
// independent model of the editor's keys makes, and leave the echo the model
// expects; the cursor stays on the 80 x 25 console and nothing is painted
// below it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/run_error.h"
#include "platform/base/display.h"
#include "platform/console/console.h"
#include "platform/console/console_reset.h"
#include "platform/console/line_editor.h"
#include "platform/display/offscreen_display.h"
#include "platform/screen/graph.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr std::uint8_t kBackdrop = 4;  // marks what the console must not paint
constexpr int kConsoleBottom = kConsoleRows * 16;

struct Key {
  KeyEvent::Kind kind;
  int code;
};

std::vector<Key> DecodeKeys(std::string_view bytes) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int b = static_cast<unsigned char>(bytes[i]);
    if (b != 0) {
      keys.push_back({KeyEvent::kChar, b});
    } else if (i + 1 < bytes.size()) {
      const int code = static_cast<unsigned char>(bytes[++i]);
      keys.push_back(code == 0 ? Key{KeyEvent::kBreak, 0} : Key{KeyEvent::kExtended, code});
    }
  }
  return keys;
}

// What one read must give.
struct Expected {
  int rc = 0;
  std::string line;
  std::string echo;
  bool ended = false;
};

// The editor's keys, as the console's user knows them.
class EditorModel {
 public:
  EditorModel(const std::vector<Key>& keys, int limit) : keys_(keys), limit_(limit) {}

  Expected Next() {
    Expected out;
    if (ended_) {
      out.ended = true;
      return out;
    }
    const auto erase = [&] {
      if (out.line.empty()) return;
      out.line.pop_back();
      out.echo += "\b \b";
    };
    const auto add = [&](char c) {
      if (static_cast<int>(out.line.size()) >= limit_) return;
      out.line += c;
      out.echo += c;
    };
    for (;;) {
      if (next_ == keys_.size()) {
        // A line begun is taken and ended as by Enter; none begun, no echo.
        ended_ = out.ended = true;
        if (!out.line.empty()) out.echo += "\r\n";
        return out;
      }
      const Key key = keys_[next_++];
      if (key.kind == KeyEvent::kBreak) {
        out.line.clear();
        out.echo += "^C\r\n";
        out.rc = kBreak;
        return out;
      }
      if (key.kind == KeyEvent::kExtended) {
        if (key.code == 83) {  // Del
          while (!out.line.empty()) erase();
        }
        continue;
      }
      switch (key.code) {
        case 13:
          previous_ = out.line;
          out.echo += "\r\n";
          return out;
        case 8:
        case 19:
          erase();
          break;
        case 1:
        case 27:
        case 127:
          while (!out.line.empty()) erase();
          break;
        case 4:
        case 6:
          for (int n = key.code == 4 ? 1 : kMaxLineLength;
               n > 0 && out.line.size() < previous_.size(); --n) {
            const std::size_t before = out.line.size();
            add(previous_[out.line.size()]);
            if (out.line.size() == before) break;
          }
          break;
        default:
          if (key.code >= 32) add(static_cast<char>(key.code));
      }
    }
  }

 private:
  const std::vector<Key>& keys_;
  int limit_;
  std::size_t next_ = 0;
  std::string previous_;
  bool ended_ = false;
};

// Lines from a pipe: each cut to the limit and echoed with CR LF; the end
// of input echoes nothing.
class PipeModel {
 public:
  PipeModel(const std::vector<std::string>& lines, bool lastWhole, int limit)
      : lines_(lines), lastWhole_(lastWhole), limit_(limit) {}

  Expected Next() {
    Expected out;
    if (ended_) {
      out.ended = true;
      return out;
    }
    if (next_ == lines_.size()) {
      ended_ = out.ended = true;
      return out;
    }
    out.line = lines_[next_].substr(0, static_cast<std::size_t>(limit_));
    ++next_;
    if (next_ == lines_.size() && !lastWhole_) {
      ended_ = out.ended = true;
      // The input ended before any character of it: no line was taken.
      if (out.line.empty()) return out;
    }
    out.echo = out.line + "\r\n";
    return out;
  }

 private:
  const std::vector<std::string>& lines_;
  bool lastWhole_;
  int limit_;
  std::size_t next_ = 0;
  bool ended_ = false;
};

void CheckCursor(std::size_t read) {
  FUZZ_CHECK(ConsoleColumn() >= 0 && ConsoleColumn() < kConsoleColumns && ConsoleRow() >= 0 &&
                 ConsoleRow() < kConsoleRows,
             "read %zu: cursor at column %d, row %d", read, ConsoleColumn(), ConsoleRow());
}

void CheckBelowConsole() {
  for (int y = kConsoleBottom; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      FUZZ_CHECK(Screen().pixels[y][x] == kBackdrop, "pixel (%d, %d) painted below the console", x,
                 y);
    }
  }
}

template <class Model>
void ReadAll(Model& model, int capacity, int limit, std::size_t maxReads) {
  OffscreenDisplay& display = static_cast<OffscreenDisplay&>(CurrentDisplay());
  for (std::size_t read = 0;; ++read) {
    FUZZ_CHECK(read <= maxReads, "input never ends");
    const Expected want = model.Next();
    const std::size_t echoStart = display.Text().size();
    // Exactly the bytes the reader may use, so that one more is caught.
    std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(limit)]);
    int length = -1;
    bool ended = false;
    const int rc = ConsoleReadLine(buffer.get(), capacity, length, ended);
    FUZZ_CHECK(length >= 0 && length <= limit && length <= kMaxLineLength,
               "read %zu: length %d, limit %d", read, length, limit);
    const std::string line(buffer.get(), static_cast<std::size_t>(length));
    const std::string echo = display.Text().substr(echoStart);
    FUZZ_CHECK(rc == want.rc && ended == want.ended && line == want.line && echo == want.echo,
               "read %zu: rc %d ended %d line \"%s\" echo \"%s\"; wanted rc %d ended %d line "
               "\"%s\" echo \"%s\"",
               read, rc, ended, line.c_str(), echo.c_str(), want.rc, want.ended, want.line.c_str(),
               want.echo.c_str());
    CheckCursor(read);
    if (ended && length == 0 && echo.empty()) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool pipe = (data[0] & 1) != 0;
  const int capacity = data[1] - 2;
  const int limit = capacity < 0 ? 0 : (capacity > kMaxLineLength ? kMaxLineLength : capacity);
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

  OffscreenDisplay display;
  UseDisplay(&display);
  ResetConsole();
  std::int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  FUZZ_CHECK(GraphResult() == grOk, "no graphics");
  SetDirectVideo(false);
  std::memset(Screen().pixels, kBackdrop, sizeof Screen().pixels);

  if (pipe) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t lf; (lf = rest.find('\n', start)) != std::string_view::npos; start = lf + 1) {
      lines.emplace_back(rest.substr(start, lf - start));
    }
    const bool lastWhole = start == rest.size();
    if (!lastWhole) lines.emplace_back(rest.substr(start));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i + 1 < lines.size() || lastWhole)
        display.AddLine(lines[i]);
      else
        display.EndWithoutLineEnd(lines[i]);
    }
    PipeModel model(lines, lastWhole, limit);
    ReadAll(model, capacity, limit, lines.size() + 2);
  } else {
    const std::vector<Key> keys = DecodeKeys(rest);
    for (const Key& key : keys) {
      if (key.kind == KeyEvent::kChar)
        display.Key(key.code);
      else if (key.kind == KeyEvent::kExtended)
        display.Extended(key.code);
      else
        display.Break();
    }
    EditorModel model(keys, limit);
    ReadAll(model, capacity, limit, keys.size() + 2);
  }

  CheckBelowConsole();
  CloseGraph();
  ResetConsole();
  UseDisplay(nullptr);
  return 0;
}
