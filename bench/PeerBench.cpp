#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Runs the program once to its end, its output and messages discarded; the
// wall time in seconds, or a negative number when it could not run or failed.
double RunProgramOnce(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One PNG per process from each program, in turn, for the same symbol at
// about the same size: the iteration time is ours, zint's is a counter, and
// so is the ratio of the two.
void ComparePngWithZint(benchmark::State& state, std::vector<std::string> ours, std::vector<std::string> zint)
{
    const std::string folder = std::filesystem::temp_directory_path().string() + "/lumistrand-peer-" +
        std::to_string(getpid());
    std::filesystem::create_directories(folder);
    ours.insert(ours.begin(), LUMISTRAND_CLI_PATH);
    ours.insert(ours.end(), {"--output", folder + "/ours.png"});
    zint.insert(zint.begin(), {"zint", "-b", "EANX", "-d", "012345678901"});
    zint.insert(zint.end(), {"-o", folder + "/zint.png"});

    double oursTotal = 0;
    double zintTotal = 0;
    for (auto _ : state) {
        const double oursTime = RunProgramOnce(ours);
        const double zintTime = RunProgramOnce(zint);
        if (oursTime < 0 || zintTime < 0) {
            state.SkipWithError(oursTime < 0 ? "lumistrand-cli failed" : "zint failed (is it installed?)");
            break;
        }
        state.SetIterationTime(oursTime);
        oursTotal += oursTime;
        zintTotal += zintTime;
    }
    if (zintTotal > 0) {
        const auto runs = static_cast<double>(state.iterations());
        state.counters["zint_ms"] = zintTotal / runs * 1000;
        state.counters["ours_ms"] = oursTotal / runs * 1000;
        state.counters["ours_per_zint"] = oursTotal / zintTotal;
    }
    std::filesystem::remove_all(folder);
}

void BM_PngLikeZintDefault(benchmark::State& state)
{
    ComparePngWithZint(state, {}, {"--scale=2"});
}

void BM_PngLikeZint1200DpiZoom200(benchmark::State& state)
{
    ComparePngWithZint(state, {"--dpi", "1200", "--zoom", "200"}, {"--scale=16"});
}

} // namespace

BENCHMARK(BM_PngLikeZintDefault)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLikeZint1200DpiZoom200)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
