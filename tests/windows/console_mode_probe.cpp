// Runs a program in this console and tells whether the console is left as
// it was: its input mode, its output mode and its output code page, set to
// values of the probe's own before the program starts.
//
//   console_mode_probe.exe VERDICT PROGRAM [ARG...]
//
// VERDICT gets "kept", or what changed; VERDICT.started is made just before
// the program starts.  The exit code is the program's.
// Ctrl-C is the program's: the probe outlives it.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct ConsoleState {
  DWORD input = 0, output = 0;
  UINT codePage = 0;
};

bool Read(HANDLE in, HANDLE out, ConsoleState& state) {
  state.codePage = GetConsoleOutputCP();
  return GetConsoleMode(in, &state.input) && GetConsoleMode(out, &state.output) &&
         state.codePage != 0;
}

// The break is the program's: the probe only outlives it.  (A handler, not
// the ignore flag, which the program would inherit.)
BOOL WINAPI OutliveBreak(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

// Quoted for the command line as the C runtime splits it (no quotes inside).
std::wstring Quoted(const wchar_t* argument) { return L"\"" + std::wstring(argument) + L"\""; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: console_mode_probe.exe VERDICT PROGRAM [ARG...]\n", stderr);
    return 2;
  }
  const HANDLE in =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE out =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  // Line input with echo, as a shell leaves it, and a code page that is
  // neither UTF-8 nor the program's own.
  const DWORD inputMode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                          ENABLE_INSERT_MODE | ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE;
  const DWORD outputMode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
  ConsoleState before;
  if (!SetConsoleMode(in, inputMode) || !SetConsoleMode(out, outputMode) ||
      !SetConsoleOutputCP(437) || !Read(in, out, before)) {
    std::fprintf(stderr, "console_mode_probe: no console to set (error %lu)\n", GetLastError());
    return 2;
  }
  SetConsoleCtrlHandler(OutliveBreak, TRUE);

  // VERDICT.started for the test to wait on: the console takes keys from
  // now on (a line on the console would be cleared by the program).
  if (FILE* started = _wfopen((std::wstring(argv[1]) + L".started").c_str(), L"wb")) {
    std::fclose(started);
  }

  std::wstring command = Quoted(argv[2]);
  for (int i = 3; i < argc; ++i) command += L" " + Quoted(argv[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "console_mode_probe: cannot start the program (error %lu)\n",
                 GetLastError());
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);

  ConsoleState after;
  std::string verdict = "kept";
  if (!Read(in, out, after)) {
    verdict = "unreadable";
  } else if (after.input != before.input || after.output != before.output ||
             after.codePage != before.codePage) {
    char words[160];
    std::snprintf(words, sizeof words, "input %lx -> %lx, output %lx -> %lx, code page %u -> %u",
                  before.input, after.input, before.output, after.output, before.codePage,
                  after.codePage);
    verdict = words;
  }
  if (FILE* file = _wfopen(argv[1], L"wb")) {
    std::fprintf(file, "%s\n", verdict.c_str());
    std::fclose(file);
  }
  return static_cast<int>(code);
}
