// Start-up to the contents screen with the database open: the guide's application reads its
// settings, finds the disc, loads the application table and the form table, reads the globals,
// opens the database and opens the contents screen, on the demo disc and on a synthetic
// catalogue of 100,000 artists and 500,000 albums (ORVELL_BENCH_ARTISTS, ORVELL_BENCH_ALBUMS).
// The resident memory after the start is reported as "rss_mb": the database is mapped, not read.
//
// BM_ProgramToContents runs the program itself, as a user starts it (headless, scripted, without
// the introduction), to the contents screen and out: its wall time per run and its peak resident
// memory ("max_rss_mb", from the kernel's account of the child) include loading the program and
// its shared libraries, which the in-process benchmarks above do not see.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "discformat/Database.h"
#include "framework/forms/FormObject.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Runtime.h"
#include "guide/app/GuideStartup.h"
#include "guide/shell/GuideApplication.h"
#include "platform/null/HeadlessPlatform.h"
#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/gencatalog/CatalogueGenerator.h"

namespace fs = std::filesystem;

namespace {

double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0;
}

int sizeFromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

// The demo disc the build made.
std::string demoDisc() { return std::string(ORVELL_BINARY_DIR) + "/disc"; }

// The demo disc's screens over a large synthetic catalogue, made once per run.
class LargeDisc {
 public:
  static const std::string& directory() {
    static LargeDisc disc;
    return disc.disc_;
  }
  ~LargeDisc() {
    std::error_code error;
    fs::remove_all(root_, error);
  }

 private:
  LargeDisc() {
    root_ = (fs::temp_directory_path() / ("orvell-startup-bench-" + std::to_string(::getpid()))).string();
    disc_ = root_ + "/disc";
    // Made in a child process, so that the memory the generator and discbuild used is not
    // counted in the start-up's resident memory.
    const pid_t child = ::fork();
    if (child < 0) {
      std::perror("bench_startup: fork");
      std::exit(1);
    }
    if (child == 0) {
      make();
      std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
  }
  void make() {
    const int artists = sizeFromEnvironment("ORVELL_BENCH_ARTISTS", 100000);
    const int albums = sizeFromEnvironment("ORVELL_BENCH_ALBUMS", 500000);
    std::fprintf(stderr, "bench_startup: writing a catalogue of %d artists and %d albums\n", artists, albums);
    if (const platform::Status written = CatalogueGenerator({artists, albums, 1}).write(root_ + "/src"); !written) {
      std::fprintf(stderr, "bench_startup: %s\n", written.error().c_str());
      std::_Exit(1);
    }
    DiscBuild build({root_ + "/src", disc_, false});
    addCataloguePasses(build);
    if (!build.run()) {
      build.status().print(stderr);
      std::_Exit(1);
    }
    // The screens, pictures and sounds of the demo disc; the catalogue's own data stays.
    for (const auto& entry : fs::directory_iterator(demoDisc())) {
      const std::string name = entry.path().filename().string();
      if (name == "data" || name == "media") continue;
      fs::copy(entry.path(), fs::path(disc_) / name, fs::copy_options::recursive | fs::copy_options::skip_existing);
    }
  }
  std::string root_;
  std::string disc_;
};

void startToContents(benchmark::State& state, const std::string& disc) {
  if (!fs::exists(disc + "/toc.tbl")) {
    state.SkipWithError(("no disc at " + disc).c_str());
    return;
  }
  platform::HeadlessOptions options;
  options.manualClock = true;
  options.messages = nullptr;
  auto platform = platform::createHeadlessPlatform(options);
  const std::string scratch = (fs::temp_directory_path() / ("orvell-startup-globals-" + std::to_string(::getpid()))).string();
  double rss = 0;
  bool opened = false;
  for (auto _ : state) {
    FrameworkLayers layers(*platform, ProgramDescription{}, FrameworkLayers::Options{false});
    GuideApplication app(kivNil, &layers, guideServices());
    app.settingsSources().commandLine = {{"SourceDisk", disc}, {"ShowIntro", "false"}};
    app.setGlobalsPath(scratch + "/globals.kiv");
    app.loadSettings();
    platform::WindowOptions window;
    (void)platform->openWindow(window);
    app.window = Value::wrap(KIV_WINDOW_TYPE, new kivAppWindow(platform->window(), 640, 480));
    app.initialize();
    app.start();
    opened = currentFormObject() && app.database().type() != KIV_NIL;
    rss = residentMegabytes();
    state.PauseTiming();
    app.shutdown();
    app.currentForm = kivNil;
    app.window = kivNil;
    state.ResumeTiming();
  }
  std::error_code error;
  fs::remove_all(scratch, error);
  if (!opened) state.SkipWithError("the contents screen or the database did not open");
  state.counters["rss_mb"] = rss;
}

// One run of the program to the contents screen; its peak resident memory in kilobytes, or -1
// when it could not be started or the run failed.
long runToContents(const std::string& program, const std::string& home, const std::string& script) {
  std::vector<std::string> words = {program, "--headless", "--script", script, "--disc", demoDisc()};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + home, "XDG_DATA_HOME=" + home + "/data",
                                          "XDG_CONFIG_HOME=" + home + "/config", "LC_ALL=C", "HOME=" + home};
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  struct rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

void BM_ProgramToContents(benchmark::State& state) {
  const std::string program = std::string(ORVELL_BINARY_DIR) + "/orvell";
  if (!fs::exists(program) || !fs::exists(demoDisc() + "/toc.tbl")) {
    state.SkipWithError("build the program and the demo disc first");
    return;
  }
  const std::string home = (fs::temp_directory_path() / ("orvell-startup-program-" + std::to_string(::getpid()))).string();
  fs::create_directories(home + "/config/orvell");
  std::ofstream(home + "/config/orvell/Orvell.ini") << "[KIVENVIRONMENT]\nShowIntro=false\n";
  const std::string script = home + "/contents.script";
  std::ofstream(script) << "expect-form TocForm\nquit\n";
  long peak = 0;
  for (auto _ : state) {
    const long rss = runToContents(program, home, script);
    if (rss < 0) {
      state.SkipWithError("the program did not reach the contents screen");
      break;
    }
    peak = std::max(peak, rss);
  }
  std::error_code error;
  fs::remove_all(home, error);
  state.counters["max_rss_mb"] = double(peak) / 1024.0;
}
BENCHMARK(BM_ProgramToContents)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupDemoDisc(benchmark::State& state) { startToContents(state, demoDisc()); }
BENCHMARK(BM_StartupDemoDisc)->Unit(benchmark::kMillisecond);

void BM_StartupLargeCatalogue(benchmark::State& state) { startToContents(state, LargeDisc::directory()); }
BENCHMARK(BM_StartupLargeCatalogue)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
