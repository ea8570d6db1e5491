#include "bench/PeerProcess.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// One PNG per process from each program, in turn, for the same symbol at
// about the same size: the iteration time is ours, zint's is a counter, and
// so is the ratio of the two.
void ComparePngWithZint(benchmark::State& state, std::vector<std::string> ours, std::vector<std::string> zint)
{
    if (!IsProgramOnPath("zint")) {
        state.SkipWithError("zint is not installed (Debian package zint): nothing to compare with");
        return;
    }
    const std::string folder = MakeScratchFolder("peer");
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
            state.SkipWithError(oursTime < 0 ? "lumistrand-cli failed" : "zint failed");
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
    RemoveScratchFolder(folder);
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
