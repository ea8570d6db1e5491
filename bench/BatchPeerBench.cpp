#include "bench/PeerProcess.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The same values in every run, so that figures from different days compare.
constexpr std::uint32_t ValueSeed = 20261216;
constexpr int DataDigits = 12;
// zint puts the line number where the pattern has a tilde, zero-padded to
// their count: room for a million lines.
constexpr const char* ZintLineNumber = "~~~~~~~";
// The values of each comparison.
constexpr std::size_t DefaultBatchValues = 1000;
constexpr std::size_t LargeBatchValues = 100;

// Distinct random values of twelve digits, one a line: both programs compute
// the check digit, and no two lines name the same output file.
std::string WriteValueList(const std::string& folder, std::size_t count)
{
    std::mt19937 generator(ValueSeed);
    std::uniform_int_distribution<int> digit(0, 9);
    std::set<std::string> values;
    while (values.size() < count) {
        std::string value;
        for (int i = 0; i < DataDigits; ++i)
            value += static_cast<char>('0' + digit(generator));
        values.insert(value);
    }
    const std::string path = folder + "/values.txt";
    std::ofstream list(path);
    for (const std::string& value : values)
        list << value << '\n';
    return path;
}

// One program's run over the list into a folder of its own, which must then
// hold one file for each value.
struct BatchRun {
    std::vector<std::string> Arguments;
    std::string Folder;
    double Last = 0;    // seconds
    double Total = 0;
};

// Times one run; false when it failed or missed files. The folder is emptied
// afterwards, untimed, so that every run makes new files.
bool TimeBatchRun(BatchRun& run, std::size_t expectedFiles)
{
    const double seconds = RunProgramOnce(run.Arguments);
    const std::size_t written = CountFiles(run.Folder);
    EmptyFolder(run.Folder);
    if (seconds < 0 || written != expectedFiles)
        return false;
    run.Last = seconds;
    run.Total += seconds;
    return true;
}

// A batch of `count` values from each program in turn, ours across all the
// cores (the batch's default), zint's one after another as zint does it. With
// `verify`, ours runs once more with the scan check, and that run is the
// iteration's time. zint names its files by line number.
void CompareBatchWithZint(benchmark::State& state, std::size_t count, const std::vector<std::string>& ourSettings,
                          const std::string& zintScale, bool verify)
{
    if (!IsProgramOnPath("zint")) {
        state.SkipWithError("zint is not installed (Debian package zint): nothing to compare with");
        return;
    }
    const std::string scratch = MakeScratchFolder("batch-peer");
    const std::string list = WriteValueList(scratch, count);
    auto makeOurs = [&](const std::string& name, bool withVerify) {
        BatchRun run{{LUMISTRAND_CLI_PATH, "--batch", list, "--output-dir", scratch + "/" + name}, scratch + "/" + name};
        run.Arguments.insert(run.Arguments.end(), ourSettings.begin(), ourSettings.end());
        if (withVerify)
            run.Arguments.push_back("--verify");
        return run;
    };
    BatchRun ours = makeOurs("ours", false);
    BatchRun checked = makeOurs("checked", true);
    BatchRun zint{{"zint", "-b", "EANX", "--scale=" + zintScale, "--batch", "-i", list, "-o",
                   scratch + "/zint/" + ZintLineNumber + ".png"},
                  scratch + "/zint"};
    for (const BatchRun* run : {&ours, &checked, &zint})
        std::filesystem::create_directories(run->Folder);

    for (auto _ : state) {
        const char* error = nullptr;
        if (!TimeBatchRun(ours, count))
            error = "lumistrand-cli --batch failed or missed files (is the batch mode in this build?)";
        else if (verify && !TimeBatchRun(checked, count))
            error = "lumistrand-cli --batch --verify failed or missed files (is the scan check in this build?)";
        else if (!TimeBatchRun(zint, count))
            error = "zint --batch failed or missed files";
        if (error) {
            state.SkipWithError(error);
            break;
        }
        state.SetIterationTime(verify ? checked.Last : ours.Last);
    }
    if (zint.Total > 0) {
        const auto runs = static_cast<double>(state.iterations());
        state.counters["zint_ms"] = zint.Total / runs * 1000;
        state.counters["ours_ms"] = ours.Total / runs * 1000;
        state.counters["ours_per_zint"] = ours.Total / zint.Total;
        if (verify) {
            state.counters["verify_ms"] = checked.Total / runs * 1000;
            state.counters["verify_per_zint"] = checked.Total / zint.Total;
            state.counters["verify_per_plain"] = checked.Total / ours.Total;
        }
    }
    RemoveScratchFolder(scratch);
}

// 444 x 307 against zint's 452 x 232, as PNG.
void BM_BatchLikeZintDefault(benchmark::State& state)
{
    CompareBatchWithZint(state, DefaultBatchValues, {}, "2", false);
}

// The same with every image read back before it is written.
void BM_BatchVerifiedLikeZintDefault(benchmark::State& state)
{
    CompareBatchWithZint(state, DefaultBatchValues, {}, "2", true);
}

// 3524 x 2451 against zint's 3616 x 1856.
void BM_BatchLikeZint1200DpiZoom200(benchmark::State& state)
{
    CompareBatchWithZint(state, LargeBatchValues, {"--dpi", "1200", "--zoom", "200"}, "16", false);
}

} // namespace

BENCHMARK(BM_BatchLikeZintDefault)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchVerifiedLikeZintDefault)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchLikeZint1200DpiZoom200)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
