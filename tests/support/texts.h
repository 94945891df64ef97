// The program's texts as the tests expect them, and the report line taken
// apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// UTF-8 to code page 866, by the C library's converter (not the program's).
std::string Cp866(std::string_view utf8);

// The console's three title lines, each with CR LF (UTF-8).
extern const std::string kTitles;
extern const std::string kEpsPrompt;  // "Допустимая погрешность: "
extern const std::string kIntervalPrompt;  // "Интервал изменения аргумента A,B: "

// The log's six lines for the answers 0.002, then 1 and 10 (code page 866).
std::vector<std::string> TypicalLogLines();
// Lines joined, each with its CR LF.
std::string Joined(const std::vector<std::string>& lines);
// The whole lines of a text with CR LF ends; a torn last line is kept with
// "<torn>" after it.
std::vector<std::string> Lines(std::string_view text);

// "Runtime error NNN at UUUU:LLLL." + CR LF, taken apart.
struct Report {
  bool valid = false;
  int code = 0;
  unsigned unit = 0;
  unsigned line = 0;
};
Report ParseReport(std::string_view line);
// The report that ends a text (standard output or console), if it ends with one.
Report FinalReport(std::string_view text);
// The last line of a text that ends with CR LF, without it; empty otherwise.
std::string LastLine(std::string_view text);
