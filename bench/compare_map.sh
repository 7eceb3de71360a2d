#!/usr/bin/env bash
# Times `brindle-cli map` (also with its dates from the content ledger) side by side with `brindle-cli find` and the npm sitemap makers
# sitemap-static and static-sitemap-cli on one generated web-site tree, warm cache, with
# hyperfine; prints the ratios of the medians (--indexable-only --explain runs among them) and the
# peak memory of the map runs. Repeated runs find their maps unchanged and leave them in place, so
# the Google map is also timed with no map before each run and with one page touched before each
# run (its part and the index replaced). The npm
# tools are installed into a scratch folder: they are measured, never used by the project.
#
# Then the flat memory at any size: time and peak memory of the Google map with lastmod and of both
# maps on a small-page tree of 200,000 files and on one of 1,000,000, and the ratio of their times.
#
# usage: bench/compare_map.sh [TREE [SMALL_TREE BIG_TREE]]   (default /tmp/brindle-site, generated
#        when missing; /tmp/brindle-site-200k-small and /tmp/brindle-site-1m, made with
#        make_site_tree.py --small-pages when missing)
# env:   BRINDLE_CLI (default build/bench/cli/brindle-cli, built when missing), RUNS (default 5),
#        PEERS (npm scratch folder, default /tmp/brindle-peers; kept between runs),
#        SIZE_RUNS (runs on each small-page tree, median taken; default 3; 0 skips them),
#        SMALL_TREE, BIG_TREE (the small-page trees, when not given as arguments)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
tree=${1:-/tmp/brindle-site}
small_tree=${2:-${SMALL_TREE:-/tmp/brindle-site-200k-small}}
big_tree=${3:-${BIG_TREE:-/tmp/brindle-site-1m}}
size_runs=${SIZE_RUNS:-3}
cli=${BRINDLE_CLI:-$repo/build/bench/cli/brindle-cli}
runs=${RUNS:-5}
peers=${PEERS:-/tmp/brindle-peers}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
    sudo=$([ "$(id -u)" = 0 ] || echo sudo)
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
if [ ! -x "$peers/node_modules/.bin/sitemap-static" ] || [ ! -x "$peers/node_modules/.bin/sscli" ]; then
    mkdir -p "$peers"
    npm install --prefix "$peers" --no-audit --no-fund sitemap-static@0.4 static-sitemap-cli@2 >&2
fi
if [ ! -x "$cli" ]; then
    (cd "$repo" && cmake --preset bench && cmake --build --preset bench --target brindle-cli)
fi
[ -d "$tree" ] || python3 "$here/make_site_tree.py" "$tree"
if [ "$size_runs" -gt 0 ]; then
    [ -d "$small_tree" ] || python3 "$here/make_site_tree.py" "$small_tree" --small-pages
    [ -d "$big_tree" ] || python3 "$here/make_site_tree.py" "$big_tree" --small-pages --files 1000000 --folders 40000
fi

out=$work/out
mkdir -p "$out"
# The option sets below are timed on the classic maps; the modern map is timed as it comes.
map="$cli map --classic --url https://example.com/"
find_run="$cli find --quiet $tree"
google_run="$map --type google --lastmod --xml $out/g.xml $tree"
both_run="$map --lastmod --xml $out/b.xml --html $out/b.html $tree"
plain_run="$map --type google --xml $out/p.xml $tree"
options_run="$map --type google --clean-urls --gzip --xml $out/o.xml $tree"
indexable_google_run="$map --type google --lastmod --indexable-only --explain $out/ig.tsv --xml $out/ig.xml $tree"
indexable_both_run="$map --lastmod --indexable-only --explain $out/ib.tsv --xml $out/ib.xml --html $out/ib.html $tree"
# The warm-up run writes the content ledger; the timed runs read and rewrite it.
content_run="$map --lastmod-from content --xml $out/c.xml --html $out/c.html $tree"
modern_run="$cli map --url https://example.com/ --xml $out/m.xml --html $out/m.html $tree"
static_run="$peers/node_modules/.bin/sitemap-static --prefix=https://example.com/ $tree > $out/static.xml"
sscli_run="$peers/node_modules/.bin/sscli -b https://example.com -r $tree -m '**/*.{htm,html,php}' -f xml -o --no-robots > $out/sscli.xml"

hyperfine --output=pipe --warmup 1 --runs "$runs" --export-json "$work/maps.json" \
    "$find_run" "$google_run" "$both_run" "$static_run" "$sscli_run" "$plain_run" "$options_run" \
    "$indexable_google_run" "$indexable_both_run" "$content_run" "$modern_run" >&2
# The runs above find their maps unchanged and leave them in place. Two more for a map that must be
# written: with no map there before (a first run), and with one page touched before each run, so
# that its part and the index replace the old ones.
fresh_run="$map --type google --lastmod --xml $out/f.xml $tree"
touched_run="$map --type google --lastmod --xml $out/t.xml $tree"
touched_page=$(find "$tree" -name '*.html' -print -quit)
hyperfine --output=pipe --warmup 1 --runs "$runs" --export-json "$work/fresh.json" \
    --prepare "rm -f $out/f.xml $out/f-*.xml" "$fresh_run" >&2
hyperfine --output=pipe --warmup 1 --runs "$runs" --export-json "$work/touched.json" \
    --prepare "touch '$touched_page'" "$touched_run" >&2

python3 - "$work" "$cli" "$tree" "$small_tree" "$big_tree" "$size_runs" <<'PY'
import json, statistics, subprocess, sys
work, cli, tree, small_tree, big_tree, size_runs = sys.argv[1:7]
size_runs = int(size_runs)
with open(f"{work}/maps.json") as f:
    (find, google, both, static, sscli, plain, options, indexable_google,
     indexable_both, content, modern) = [r["median"] for r in json.load(f)["results"]]

def median_of(name):
    with open(f"{work}/{name}.json") as f:
        return json.load(f)["results"][0]["median"]
fresh, touched = median_of("fresh"), median_of("touched")

print(f"find {find:.2f} s; map google+lastmod {google:.2f} s; map both {both:.2f} s; "
      f"sitemap-static {static:.2f} s; static-sitemap-cli {sscli:.2f} s")
def check(label, ratio, goal):
    print(f"  {label}: {ratio:.2f} (goal <= {goal}) {'ok' if ratio <= goal else 'MISSED'}")
check("google+lastmod / sitemap-static", google / static, 0.3)
check("google+lastmod / find", google / find, 1.1)
print(f"  google+lastmod, no map before / find: {fresh / find:.2f}; "
      f"one page touched before each run / find: {touched / find:.2f}")
check("both maps / sitemap-static", both / static, 0.35)
print(f"  google+lastmod / static-sitemap-cli: {google / sscli:.2f}; both maps / static-sitemap-cli: {both / sscli:.2f}")
check("--clean-urls --gzip / plain google map", options / plain, 1.1)
# The head is read once per page for the title and the judgement alike.
check("google+lastmod --indexable-only / both maps", indexable_google / both, 1.0)
check("both maps --indexable-only / both maps", indexable_both / both, 1.1)
check("both maps --lastmod-from content / both maps", content / both, 1.3)
# The modern map judges every page and lays the HTML map out by folder.
check("modern maps (the default) / both maps --indexable-only", modern / indexable_both, 1.2)
check("modern maps (the default) / sitemap-static", modern / static, 0.35)

out = f"{work}/out"
for label, args in (("map google+lastmod", ["--type", "google", "--lastmod", "--xml", f"{out}/g.xml"]),
                    ("map both", ["--lastmod", "--xml", f"{out}/b.xml", "--html", f"{out}/b.html"])):
    # A fresh parent per run, so that the peak is this run's alone.
    probe = ("import resource, subprocess, sys; subprocess.run(sys.argv[1:], stderr=subprocess.DEVNULL, check=True); "
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    peak = int(subprocess.run([sys.executable, "-c", probe, cli, "map", "--classic", "--url", "https://example.com/"] + args + [tree],
                              capture_output=True, text=True, check=True).stdout)
    print(f"peak memory of brindle-cli {label}: {peak / 1024:.1f} MB (goal < 64 MB)")

# Flat memory at any size: the same maps on 200,000 and 1,000,000 small-page files.
def timed_peak(args, target):
    """Seconds and peak memory (MB) of one run, in a fresh parent so that the peak is this run's."""
    probe = ("import resource, subprocess, sys, time; t = time.monotonic(); "
             "subprocess.run(sys.argv[1:], stderr=subprocess.DEVNULL, check=True); "
             "print(time.monotonic() - t, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    seconds, peak = subprocess.run([sys.executable, "-c", probe, cli, "map", "--classic", "--url", "https://example.com/"] + args +
                                   [target], capture_output=True, text=True, check=True).stdout.split()
    return float(seconds), int(peak) / 1024

if size_runs > 0:
    for label, args in (("google+lastmod", ["--type", "google", "--lastmod", "--xml", f"{out}/s.xml"]),
                        ("both", ["--type", "both", "--xml", f"{out}/s.xml", "--html", f"{out}/s.html"])):
        figures = {}
        for name, target in (("200k", small_tree), ("1M", big_tree)):
            runs = [timed_peak(args, target) for _ in range(size_runs)]
            figures[name] = (statistics.median(r[0] for r in runs), max(r[1] for r in runs))
            print(f"map {label} on {name} small pages ({target}): {figures[name][0]:.2f} s, "
                  f"peak {figures[name][1]:.1f} MB")
        print(f"  peak memory of map {label} on 1M: {figures['1M'][1]:.1f} MB (goal < 64 MB) "
              f"{'ok' if figures['1M'][1] < 64 else 'MISSED'}")
        check(f"map {label} time 1M / 200k", figures["1M"][0] / figures["200k"][0], 5.5)
PY
