// The language-link check over one group of N pages that all name each other: the entries'
// lines, then the warnings, which look for every page named back.
#include "sitemap/hreflangentries.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Numbered(std::string_view before, int number, std::string_view after = {})
{
    std::string text(before);
    text += std::to_string(number);
    text += after;
    return text;
}

// Each page names every page of the group, itself included; the last names none but itself, so
// that every other page is told that it is not named back.
std::vector<sitemap::LanguageLinks> Group(int pages)
{
    std::vector<sitemap::LanguageLinks> group(static_cast<std::size_t>(pages));
    for (int page = 0; page < pages; ++page) {
        sitemap::LanguageLinks& links = group[static_cast<std::size_t>(page)];
        links.language = Numbered("l", page);
        for (int named = 0; named < pages; ++named)
            if (page + 1 < pages || named == page)
                links.alternates.push_back({Numbered("l", named), Numbered("/p", named, ".html")});
    }
    return group;
}

void HreflangGroup(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    const std::vector<sitemap::LanguageLinks> group = Group(pages);
    std::size_t bytes = 0;
    std::size_t warnings = 0;
    for (auto _ : state) {
        sitemap::HreflangEntries entries("\n", [](const std::string& url) { return url; });
        for (int page = 0; page < pages; ++page) {
            const std::string url = Numbered("https://ex.org/p", page, ".html");
            bytes += entries.Lines(url, url, group[static_cast<std::size_t>(page)]).size();
        }
        warnings += entries.Warnings().size();
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["warnings"] = static_cast<double>(warnings / state.iterations());
    state.counters["links/s"] = benchmark::Counter(static_cast<double>(pages) * pages,
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(HreflangGroup)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
