#include "tests/support/texts.h"

#include <regex>

const std::string kTitles =
    "Поиск минимума функции\r\n"
    "f(x) = (27 - 18*x + 2*x*x)*Exp(-x/3)\r\n"
    "методом золотого сечения\r\n";
const std::string kEpsPrompt = "Допустимая погрешность: ";
const std::string kIntervalPrompt = "Интервал изменения аргумента A,B: ";

std::vector<std::string> TypicalLogLines() {
  return {Cp866("Поиск минимума функции"),          "f(x) = (27 - 18*x + 2*x*x)*Exp(-x/3)",
          Cp866("методом золотого сечения"),        Cp866("Допустимая погрешность: 0.002"),
          Cp866("Интервал поиска: [1.000,10.000]"), "F(3.532) = -3.582"};
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  // "a\r\nb" gives "a" and "b<torn>"; a final CR LF adds no empty line, and an empty text gives no
  // lines.
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back(std::string(text) + "<torn>");
      break;
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

// The whole line must match, CR LF included, or valid stays false. The code is decimal, but unit
// and line are hexadecimal: "0010" gives 16.
Report ParseReport(std::string_view line) {
  static const std::regex kReport("Runtime error ([0-9]{3}) at ([0-9A-F]{4}):([0-9A-F]{4})\\.\r\n");
  std::match_results<std::string_view::const_iterator> m;
  Report report;
  if (!std::regex_match(line.begin(), line.end(), m, kReport)) return report;
  report.valid = true;
  report.code = std::stoi(m[1].str());
  report.unit = static_cast<unsigned>(std::stoul(m[2].str(), nullptr, 16));
  report.line = static_cast<unsigned>(std::stoul(m[3].str(), nullptr, 16));
  return report;
}

std::string LastLine(std::string_view text) {
  if (!text.ends_with("\r\n")) return "";
  text.remove_suffix(2);
  // The final CR LF is already off, so this finds the end of the line before: "a\r\nb\r\n" gives
  // "b".
  const std::size_t start = text.rfind('\n');
  return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

Report FinalReport(std::string_view text) {
  const std::string last = LastLine(text);
  // ParseReport insists on the CR LF that LastLine took off, so it is put back.
  return last.empty() ? Report{} : ParseReport(last + "\r\n");
}
