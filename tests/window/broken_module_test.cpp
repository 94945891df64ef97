// A window module that cannot be loaded (cut short, for another machine, not
// a module at all): the file is checked before dlopen, and the real program
// ends with 100 and the reason where the window was asked for, and runs in
// the terminal where it was not.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/display/module_check.h"
#include "tests/support/child.h"
#include "tests/support/scratch.h"
#include "tests/support/texts.h"

namespace {

namespace fs = std::filesystem;

#if defined(__x86_64__)
constexpr std::uint16_t kOtherMachine = EM_AARCH64;
constexpr char kOtherMachineName[] = "aarch64";
#else
constexpr std::uint16_t kOtherMachine = EM_X86_64;
constexpr char kOtherMachineName[] = "x86-64";
#endif

struct Damage {
  const char* name;
  std::size_t cutTo;  // 0: the whole file
  int offset = -1;    // a byte of the header changed, -1: none
  unsigned value = 0;
  const char* words;  // in the reason given
};

// The module as built, then damaged.
std::string DamagedModule(const Damage& damage) {
  std::string bytes = ReadFile(QUORVAN_WINDOW_MODULE);
  if (damage.cutTo != 0) bytes.resize(damage.cutTo);
  if (damage.offset == offsetof(Elf64_Ehdr, e_machine)) {
    bytes[damage.offset] = static_cast<char>(damage.value & 0xFF);
    bytes[damage.offset + 1] = static_cast<char>(damage.value >> 8);
  } else if (damage.offset >= 0) {
    bytes[damage.offset] = static_cast<char>(damage.value);
  }
  return bytes;
}

// 12,000 and 40,000 bytes fall inside the module's code and data.
const Damage kDamages[] = {
    {"cut inside its segments", 12000, -1, 0, "is cut short: 12000 bytes, where its segments need"},
    {"cut near its end", 40000, -1, 0, "is cut short: 40000 bytes, where its segments need"},
    {"cut after the ELF header", 64, -1, 0,
     "is cut short: 64 bytes, where its program headers end"},
    {"cut inside the ELF header", 30, -1, 0, "is cut short: 30 bytes, less than its ELF header"},
    {"another machine", 0, offsetof(Elf64_Ehdr, e_machine), kOtherMachine, kOtherMachineName},
    {"32-bit", 0, EI_CLASS, ELFCLASS32, "is a 32-bit module; this program is 64-bit"},
    {"not ELF", 0, 0, 'x', "is not a loadable module (no ELF header)"},
    {"one byte", 1, -1, 0, "is not a loadable module (no ELF header)"},
};

TEST(ModuleCheck, RefusesDamagedModulesAndSaysHow) {
  static_assert(sizeof(void*) == 8, "the 32-bit case below is written for a 64-bit build");
  Scratch scratch;
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    const fs::path module = scratch.Path() / "quorvan-window.so";
    WriteFile(module, DamagedModule(damage));
    std::string why;
    EXPECT_FALSE(ModuleFileLoadable(module.string(), why));
    EXPECT_NE(why.find(module.string()), std::string::npos) << why;
    EXPECT_NE(why.find(damage.words), std::string::npos) << why;
  }
}

TEST(ModuleCheck, TakesTheBuiltModuleAndOneCutOnlyAfterItsSegments) {
  std::string why;
  EXPECT_TRUE(ModuleFileLoadable(QUORVAN_WINDOW_MODULE, why)) << why;

  // What lies past the last segment (symbols, debugging data) the loader
  // never maps: cut there, the module still loads.
  const std::string bytes = ReadFile(QUORVAN_WINDOW_MODULE);
  Elf64_Ehdr header;
  bytes.copy(reinterpret_cast<char*>(&header), sizeof header);
  std::uint64_t end = 0;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    bytes.copy(reinterpret_cast<char*>(&segment), sizeof segment,
               header.e_phoff + i * sizeof segment);
    end = std::max<std::uint64_t>(end, segment.p_offset + segment.p_filesz);
  }
  Scratch scratch;
  const fs::path module = scratch.Path() / "quorvan-window.so";
  WriteFile(module, bytes.substr(0, end));
  EXPECT_TRUE(ModuleFileLoadable(module.string(), why)) << why;
  WriteFile(module, bytes.substr(0, end - 1));
  EXPECT_FALSE(ModuleFileLoadable(module.string(), why));

  EXPECT_FALSE(ModuleFileLoadable((scratch.Path() / "none.so").string(), why));
  EXPECT_EQ(why,
            (scratch.Path() / "none.so").string() + " cannot be opened: no such file or directory");
}

// The program with a damaged module beside it, in a directory of its own.
class ProgramWithModule {
 public:
  explicit ProgramWithModule(const Damage& damage) {
    fs::create_directory(bin());
    fs::copy_file(QUORVAN_PROGRAM, program());
    fs::permissions(program(), fs::perms::owner_all);
    WriteFile(bin() / "quorvan-window.so", DamagedModule(damage));
  }
  fs::path bin() const { return scratch_.Path() / "bin"; }
  fs::path program() const { return bin() / "quorvan"; }
  fs::path dir() const { return scratch_.Path(); }

 private:
  Scratch scratch_;
};

TEST(BrokenModule, AskedForEndsWith100AndTheReason) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    ProgramWithModule installed(damage);
    Launch launch;
    launch.program = installed.program();
    launch.dir = installed.dir();
    launch.display = "window";
    launch.env = {"DISPLAY=:97"};
    launch.errorFile = installed.dir() / "stderr";
    std::string output;
    const Ending end = RunBinary(launch, "", &output);
    EXPECT_EQ(end.signal, 0) << "killed by signal " << end.signal;
    EXPECT_EQ(end.exitCode, 100);
    const std::string err = ReadFile(installed.dir() / "stderr");
    EXPECT_EQ(
        err.rfind("quorvan: no window: " + (installed.bin() / "quorvan-window.so").string(), 0), 0u)
        << err;
    EXPECT_NE(err.find(damage.words), std::string::npos) << err;
  }
}

TEST(BrokenModule, NotAskedForTheTerminalShowsTheRun) {
  for (const Damage& damage : {kDamages[0], kDamages[4]}) {
    SCOPED_TRACE(damage.name);
    ProgramWithModule installed(damage);
    Launch launch;
    launch.program = installed.program();
    launch.dir = installed.dir();
    launch.display = nullptr;
    launch.env = {"DISPLAY=:97"};  // a desktop named: the window would be tried
    launch.errorFile = installed.dir() / "stderr";
    launch.pty = true;
    Child child(launch);
    ASSERT_TRUE(child.WaitForOutput(kEpsPrompt, kRunDeadlineMs)) << child.Output();
    child.Send("0.002\r");
    ASSERT_TRUE(child.WaitForOutput(kIntervalPrompt, kRunDeadlineMs)) << child.Output();
    child.Send("1 10\r");
    ASSERT_TRUE(child.WaitForOutput("Press any key to exit", kRunDeadlineMs)) << child.Output();
    ASSERT_TRUE(child.WaitForRawMode(kRunDeadlineMs));
    child.Send(" ");
    const Ending end = child.Finish(kRunDeadlineMs);
    EXPECT_EQ(end.signal, 0) << "killed by signal " << end.signal;
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(ReadFile(installed.dir() / "quorvan.log"), Joined(TypicalLogLines()));
    const std::string err = ReadFile(installed.dir() / "stderr");
    EXPECT_NE(err.find(damage.words), std::string::npos) << err;
    EXPECT_NE(err.find("the terminal shows the run"), std::string::npos) << err;
  }
}

}  // namespace
