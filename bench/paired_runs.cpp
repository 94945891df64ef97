// Whole-process timing of several programs, paired and interleaved: each
// round runs every program once, in an order rotated from round to round,
// so that a slow spell of the machine falls on all of them alike.  Each run
// is started directly (fork and exec, no shell) with its standard input a
// pipe that already holds the answers and its standard output a pipe read
// after it ends, in the current directory.
//
//   paired_runs ROUNDS WARMUP INPUT NAME=PROGRAM [NAME=PROGRAM ...]
//
// Prints, for each program, the median wall time and user + system CPU with
// their quartiles, and for each program after the first the median of the
// round-by-round difference from the first, with its quartiles:
//   run hello wall_ms=1.234 q1=1.200 q3=1.300 cpu_ms=1.000 cq1=... cq3=...
//   diff quorvan-hello wall_ms=0.123 q1=0.100 q3=0.150 cpu_ms=... cq1=... cq3=...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Program {
  std::string name, path;
  std::vector<double> wall, cpu;  // milliseconds, one a round
};

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double Ms(const timeval& tv) { return tv.tv_sec * 1e3 + tv.tv_usec / 1e3; }

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

// One run; its wall time from before the fork to the reaped exit, and its
// CPU from wait4.
void RunOnce(const std::string& path, const std::string& input, double& wall, double& cpu) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) Fail("pipe");
  const double start = NowMs();
  pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // The answers fit in the pipe's buffer, so this never waits for the
  // child; a child that ends without reading them (EPIPE) is no fault.
  if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()) &&
      errno != EPIPE) {
    Fail("write");
  }
  close(in[1]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) Fail("wait4");
  wall = NowMs() - start;
  cpu = Ms(usage.ru_utime) + Ms(usage.ru_stime);
  char sink[4096];
  while (read(out[0], sink, sizeof sink) > 0) {
  }
  close(out[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "paired_runs: %s did not exit with 0 (status %d)\n", path.c_str(), status);
    std::exit(1);
  }
}

// The value at fraction q of the sorted values (linear between neighbours).
double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const std::size_t i = static_cast<std::size_t>(at);
  if (i + 1 >= v.size()) return v.back();
  return v[i] + (at - static_cast<double>(i)) * (v[i + 1] - v[i]);
}

void Print(const char* kind, const std::string& name, const std::vector<double>& wall,
           const std::vector<double>& cpu) {
  std::printf("%s %s wall_ms=%.3f q1=%.3f q3=%.3f cpu_ms=%.3f cq1=%.3f cq3=%.3f\n", kind,
              name.c_str(), Quantile(wall, 0.5), Quantile(wall, 0.25), Quantile(wall, 0.75),
              Quantile(cpu, 0.5), Quantile(cpu, 0.25), Quantile(cpu, 0.75));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: paired_runs ROUNDS WARMUP INPUT NAME=PROGRAM...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  const int warmup = std::atoi(argv[2]);
  std::ifstream file(argv[3], std::ios::binary);
  const std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<Program> programs;
  for (int i = 4; i < argc; ++i) {
    const char* eq = std::strchr(argv[i], '=');
    if (eq == nullptr) {
      std::fprintf(stderr, "paired_runs: %s is not NAME=PROGRAM\n", argv[i]);
      return 2;
    }
    programs.push_back(
        {std::string(argv[i], static_cast<std::size_t>(eq - argv[i])), eq + 1, {}, {}});
  }
  if (rounds < 1 || programs.empty()) return 2;
  signal(SIGPIPE, SIG_IGN);
  const std::size_t n = programs.size();
  for (int r = -warmup; r < rounds; ++r) {
    for (std::size_t k = 0; k < n; ++k) {
      Program& p = programs[(k + static_cast<std::size_t>(r + warmup)) % n];
      double wall = 0, cpu = 0;
      RunOnce(p.path, input, wall, cpu);
      if (r >= 0) p.wall.push_back(wall), p.cpu.push_back(cpu);
    }
  }
  for (const Program& p : programs) Print("run", p.name, p.wall, p.cpu);
  for (std::size_t k = 1; k < n; ++k) {
    std::vector<double> wall, cpu;
    for (int r = 0; r < rounds; ++r) {
      wall.push_back(programs[k].wall[r] - programs[0].wall[r]);
      cpu.push_back(programs[k].cpu[r] - programs[0].cpu[r]);
    }
    Print("diff", programs[k].name + "-" + programs[0].name, wall, cpu);
  }
  return 0;
}
