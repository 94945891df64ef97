#include "run/stop_words.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

#include "numeric/run_error.h"
#include "platform/base/errno_words.h"
#include "run/run_log.h"

namespace {

std::string CurrentDirectory() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) != nullptr ? path : "the current directory";
}

}  // namespace

std::string StopWords(int exitCode) {
  const RunErrorInfo* error = FindRunError(exitCode);
  // The break's "^C" is its own report, and the person asked for it.
  if (exitCode == 0 || exitCode == kBreak || exitCode == kScreenshotNotWritten ||
      error == nullptr) {
    return "";
  }
  std::string words;
  const RunLogFault log = RunLogFailure();
  if (log.code == exitCode) {
    // The log's failure is the first that the run met: its checks follow
    // every statement.  The system's own reason says most.
    words = std::string("cannot ") + log.action + " " + log.name + " in " + CurrentDirectory() +
            ": " + (log.err != 0 ? ErrnoWords(log.err) : error->words);
  } else {
    words = error->words;
  }
  return "quorvan: " + words + ": " + std::to_string(exitCode) + "\n";
}

void TellStop(int exitCode) {
  const std::string line = StopWords(exitCode);
  if (!line.empty()) std::fputs(line.c_str(), stderr);
}
