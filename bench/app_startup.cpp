// Process start to the first frame of a headless run, measured on the whole process: spawn
// tinyphone with a scenario of one frame and wait for it to exit.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>  // environ

#include <filesystem>
#include <fstream>

namespace {

void BM_ProcessStartToFirstHeadlessFrame(benchmark::State& state) {
  auto scenario = std::filesystem::temp_directory_path() / "tp_bench_one_frame.scn";
  std::ofstream(scenario) << "frames 1\n";
  std::string path = scenario.string();
  std::string out = "/dev/null";
  const char* argv[] = {TINYPHONE_BINARY, "--scenario", path.c_str(),
                        "--trace-file",   out.c_str(),  nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, TINYPHONE_BINARY, nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0) {
      state.SkipWithError("cannot start tinyphone");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("tinyphone failed");
      break;
    }
  }
  std::filesystem::remove(scenario);
}
BENCHMARK(BM_ProcessStartToFirstHeadlessFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
