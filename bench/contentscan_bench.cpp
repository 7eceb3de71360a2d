// Content scan throughput over a generated set of pages kept in the page cache.
// BRINDLE_BENCH_MB sets the size of the set (default 128 MB).
#include "findfile/criteria.h"
#include "bench/scanset.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Used both to generate the set and to search it, so the two cannot drift apart.
const char* const kPhrase = "sitemap";

// Filled in main before the benchmarks run; they are registered earlier, during static
// initialization, and so may reach it only from their bodies.
std::unique_ptr<bench::ScanSet> gSet;

enum class FileGroup { Pages, Large };
enum class Mode { MatchCase, IgnoreCase, WholeWord };

const std::vector<bench::ScanFile>& Files(FileGroup group)
{
    return group == FileGroup::Pages ? gSet->pages() : gSet->large();
}

void Report(benchmark::State& state, const std::vector<bench::ScanFile>& files)
{
    // Bytes are totalled over all iterations here, whereas the files counter is given for one pass
    // and the library multiplies it by the iterations itself.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench::TotalSize(files)));
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(files.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void ContentScan(benchmark::State& state, FileGroup group, Mode mode)
{
    // The criteria are set up once, outside the timed loop, so only the matching is measured.
    findfile::TContentCriteria criteria;
    criteria.SetPhrase(kPhrase);
    // The whole-word mode ignores case as well, since only MatchCase turns that off.
    criteria.SetIgnoreCase(mode != Mode::MatchCase);
    criteria.WholeWord = mode == Mode::WholeWord;
    const auto& files = Files(group);
    std::size_t matched = 0;
    for (auto _ : state)
        for (const auto& f : files)
            matched += criteria.Matches(f.path);
    benchmark::DoNotOptimize(matched);
    // The sum covers every iteration, so dividing gives the matches of one pass: 120 over 3
    // iterations is 40. A differing figure between runs over the same set shows that the matching
    // changed, not just its speed.
    state.counters["matched"] = static_cast<double>(matched / state.iterations());
    Report(state, files);
}

// The floor: opening and reading every file in blocks, without looking at the bytes.
void ReadOnly(benchmark::State& state, FileGroup group)
{
    const auto& files = Files(group);
    static char block[61440];
    for (auto _ : state)
        for (const auto& f : files) {
            const int fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            // Both the end of the file (0) and a read error (-1) end the loop, and the descriptor
            // is closed either way.
            while (::read(fd, block, sizeof block) > 0)
                benchmark::DoNotOptimize(block[0]);
            ::close(fd);
        }
    Report(state, files);
}

// Each group starts with the plain read, the figure its three scans are to be compared with.
BENCHMARK_CAPTURE(ReadOnly, Pages, FileGroup::Pages)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ContentScan, Pages_MatchCase, FileGroup::Pages, Mode::MatchCase)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ContentScan, Pages_IgnoreCase, FileGroup::Pages, Mode::IgnoreCase)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ContentScan, Pages_WholeWord, FileGroup::Pages, Mode::WholeWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadOnly, Large, FileGroup::Large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ContentScan, Large_MatchCase, FileGroup::Large, Mode::MatchCase)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ContentScan, Large_IgnoreCase, FileGroup::Large, Mode::IgnoreCase)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ContentScan, Large_WholeWord, FileGroup::Large, Mode::WholeWord)->Unit(benchmark::kMillisecond);

std::uint64_t SetSizeFromEnvironment()
{
    const char* mb = std::getenv("BRINDLE_BENCH_MB");
    const long value = mb ? std::strtol(mb, nullptr, 10) : 0;
    // Unset, non-numeric, zero and negative values all fall back to 128; the shift by 20 turns
    // megabytes into bytes, so 128 becomes 134217728.
    return static_cast<std::uint64_t>(value > 0 ? value : 128) << 20;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Checked before the set is built, so a mistyped option ends the program without that work.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Must come after the flags are parsed and before the benchmarks run, as they dereference the
    // set without a check.
    gSet = std::make_unique<bench::ScanSet>(SetSizeFromEnvironment(), kPhrase, 20240615);
    benchmark::AddCustomContext("set", std::to_string(gSet->pages().size()) + " pages, " +
                                           std::to_string(gSet->large().size()) + " large files");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Frees the set while main is still running instead of leaving it to static destruction.
    gSet.reset();
    return 0;
}
