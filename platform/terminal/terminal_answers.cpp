#include "platform/terminal/terminal_answers.h"

#include <vector>

#include "platform/base/key_codes.h"

namespace {

constexpr char kEsc = '\x1b';
// A one-pixel image the terminal is asked to check and not keep.
constexpr std::string_view kKittyQuestion = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kAreaQuestion = "\x1b[14t";
constexpr std::string_view kSixelLimitQuestion = "\x1b[?2;1;0S";  // XTSMGRAPHICS, now
constexpr std::string_view kAttributesQuestion = "\x1b[c";
// Longer than any answer asked for; what grows beyond it is kept no more,
// only its kind (see Bounded).
constexpr std::size_t kMaxAnswer = 4096;

std::vector<int> Parameters(std::string_view text) {
  std::vector<int> numbers{0};
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (numbers.back() < 100000) numbers.back() = numbers.back() * 10 + (c - '0');
    } else if (c == ';') {
      numbers.push_back(0);
    }
  }
  return numbers;
}

// ESC [ parameters final: the device attributes or the text area's size.
void ReadControlAnswer(std::string_view body, char final, TerminalAnswers& answers) {
  if (final == 'c' && !body.empty() && body[0] == '?') {
    answers.attributes = true;
    for (int n : Parameters(body.substr(1))) {
      if (n == 4) answers.sixel = true;
    }
  } else if (final == 'S' && body.starts_with("?2;")) {
    const std::vector<int> n = Parameters(body.substr(1));
    if (n.size() == 4 && n[1] == 0) {
      answers.sixelWidth = n[2];
      answers.sixelHeight = n[3];
    }
  } else if (final == 't') {
    const std::vector<int> n = Parameters(body);
    if (n.size() == 3 && n[0] == 4) {
      answers.areaHeight = n[1];
      answers.areaWidth = n[2];
    }
  }
}

// ESC _ G keys ; message: the graphics answer to our question's id.
void ReadGraphicsAnswer(std::string_view body, TerminalAnswers& answers) {
  const std::size_t semicolon = body.find(';');
  if (semicolon == std::string_view::npos) return;
  const std::string_view keys = body.substr(0, semicolon);
  if (!keys.starts_with("Gi=31")) return;
  if (keys.size() > 5 && keys[5] != ',') return;
  if (body.substr(semicolon + 1) == "OK") answers.kitty = true;
}

// An unfinished answer of more than kMaxAnswer bytes is none of ours: its
// opening and its last byte (an ESC may begin the string's end) are all
// TakeAnswers needs to find where it ends.
void Bounded(std::string& pending) {
  if (pending.size() <= kMaxAnswer) return;
  const char last = pending.back();
  pending.resize(2);
  if (last == kEsc && pending[1] != '[') pending += kEsc;
}

}  // namespace

std::string QuestionsText(TerminalQuestions questions) {
  std::string ask;
  if (questions.protocols) ask += kKittyQuestion;
  if (questions.area) ask += kAreaQuestion;
  if (questions.sixelLimit) ask += kSixelLimitQuestion;
  ask += kAttributesQuestion;
  return ask;
}

std::string TakeAnswers(std::string_view bytes, TerminalAnswers& answers, std::size_t& unread) {
  std::string keys;
  std::size_t i = 0;
  unread = bytes.size();
  while (i < bytes.size()) {
    if (bytes[i] != kEsc) {
      keys += bytes[i++];
      continue;
    }
    if (i + 1 >= bytes.size()) {
      unread = i;
      return keys;
    }
    const char kind = bytes[i + 1];
    if (kind == '[') {
      // Parameters and intermediates, then the final byte.
      // A NUL within it is padding, ignored as terminals ignore it.
      std::size_t j = i + 2;
      std::string body;
      for (; j < bytes.size() && ((bytes[j] >= 0x20 && bytes[j] <= 0x3F) || bytes[j] == 0); ++j) {
        if (bytes[j] != 0 && body.size() < kMaxAnswer) body += bytes[j];
      }
      if (j >= bytes.size()) {
        unread = i;
        return keys;
      }
      if (bytes[j] >= 0x40 && bytes[j] <= 0x7E) {
        ReadControlAnswer(body, bytes[j], answers);
        i = j + 1;
      } else {
        i = j;  // broken off: what follows is read afresh
      }
    } else if (kind == '_' || kind == 'P' || kind == ']') {
      // A string up to ESC backslash (or BEL).
      std::size_t j = i + 2;
      while (j < bytes.size() && bytes[j] != kEsc && bytes[j] != '\a') ++j;
      if (j >= bytes.size() || (bytes[j] == kEsc && j + 1 >= bytes.size())) {
        unread = i;
        return keys;
      }
      if (kind == '_') ReadGraphicsAnswer(bytes.substr(i + 2, j - i - 2), answers);
      if (bytes[j] == '\a') {
        i = j + 1;
      } else if (bytes[j + 1] == '\\') {
        i = j + 2;
      } else {
        i = j;  // broken off by another sequence
      }
    } else {
      // Esc typed as a key, or with Alt.
      keys += bytes[i++];
    }
  }
  return keys;
}

void AnswerCollector::Take(std::string_view bytes) {
  pending_.append(bytes);
  std::size_t unread = 0;
  keys_ += TakeAnswers(pending_, answers, unread);
  pending_.erase(0, unread);
  Bounded(pending_);
}

bool AnswerCollector::Done() const {
  return answers.attributes || keys_.find(static_cast<char>(kKeyCtrlC)) != std::string::npos;
}

std::string AnswerCollector::Finish() {
  if (pending_ == "\x1b") {
    keys_ += pending_;
  } else if (pending_.size() >= 2 && pending_[1] != '[') {
    keys_ += pending_.substr(0, 2);
  }
  pending_.clear();
  std::string keys;
  keys.swap(keys_);
  return keys;
}
