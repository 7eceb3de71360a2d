#!/usr/bin/env bash
# Times `brindle-cli map --type google --lastmod-from git` against
# `git log --format=%ct --name-only HEAD` (which only prints the history the map must read) on a
# git repository over a slice of the generated site tree, warm cache, with hyperfine; prints the
# ratio of the medians (goal <= 1.0). The same map with the file times (`--lastmod` alone) and
# `brindle-cli find` over the repository are timed beside them: what the run costs without
# reading the history, and what the search alone costs.
#
# usage: bench/compare_git_lastmod.sh [TREE] [REPO]
#        TREE: the generated site tree (default /tmp/brindle-site, generated when missing);
#        REPO: the repository (default /tmp/brindle-git-slice, built by make_git_slice.py when
#        missing; remove it to build it anew).
# env:   BRINDLE_CLI (default build/bench/cli/brindle-cli, built when missing), RUNS (default 5),
#        PAGES (default 20000), COMMITS (default 2000)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
tree=${1:-/tmp/brindle-site}
slice=${2:-/tmp/brindle-git-slice}
cli=${BRINDLE_CLI:-$repo/build/bench/cli/brindle-cli}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v hyperfine >/dev/null || ! command -v git >/dev/null; then
    sudo=$([ "$(id -u)" = 0 ] || echo sudo)
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y hyperfine git
fi
if [ ! -x "$cli" ]; then
    (cd "$repo" && cmake --preset bench && cmake --build --preset bench --target brindle-cli)
fi
[ -d "$tree" ] || python3 "$here/make_site_tree.py" "$tree"
[ -d "$slice" ] || python3 "$here/make_git_slice.py" "$tree" "$slice" --pages "${PAGES:-20000}" \
    --commits "${COMMITS:-2000}"

map_run="$cli map --classic --url https://example.com/ --quiet --type google --lastmod-from git --xml $work/g.xml $slice"
log_run="git -C $slice log --format=%ct --name-only HEAD > /dev/null"
mtime_run="$cli map --classic --url https://example.com/ --quiet --type google --lastmod --xml $work/m.xml $slice"
find_run="$cli find $slice > /dev/null"
hyperfine --output=pipe --warmup 1 --runs "$runs" --export-json "$work/git.json" "$map_run" "$log_run" \
    "$mtime_run" "$find_run" >&2

python3 - "$work/git.json" <<'PY'
import json, sys
with open(sys.argv[1]) as f:
    map_run, log_run, mtime_run, find_run = [r["median"] for r in json.load(f)["results"]]
ratio = map_run / log_run
print(f"map --lastmod-from git {map_run:.3f} s; git log --format=%ct --name-only {log_run:.3f} s")
print(f"  ratio: {ratio:.2f} (goal <= 1.0) {'ok' if ratio <= 1.0 else 'MISSED'}")
print(f"map --lastmod (file times) {mtime_run:.3f} s: {mtime_run / log_run:.2f} of git log; "
      f"the history adds {map_run - mtime_run:.3f} s")
print(f"brindle-cli find {find_run:.3f} s: the search is {find_run / mtime_run:.0%} of the map with file times")
PY
