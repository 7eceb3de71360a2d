#!/usr/bin/env bash
# Times `brindle-cli find` side by side with GNU find, fd, ripgrep and GNU grep on one
# generated web-site tree, warm cache, with hyperfine; checks first that every tool finds
# the same files, and prints the ratios of the medians and brindle-cli's peak memory. A search
# for text also runs over a folder that holds 20,000 of the tree's pages side by side.
#
# usage: bench/compare_search.sh [TREE]   (default /tmp/brindle-site, generated when missing)
# env:   BRINDLE_CLI (default build/bench/cli/brindle-cli, built when missing), RUNS (default 10)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
tree=${1:-/tmp/brindle-site}
cli=${BRINDLE_CLI:-$repo/build/bench/cli/brindle-cli}
runs=${RUNS:-10}
phrase='sitemap generator'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v rg >/dev/null || missing+=(ripgrep)
command -v fdfind >/dev/null || missing+=(fd-find)
if ((${#missing[@]})); then
    sudo=$([ "$(id -u)" = 0 ] || echo sudo)
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
if [ ! -x "$cli" ]; then
    (cd "$repo" && cmake --preset bench && cmake --build --preset bench --target brindle-cli)
fi
[ -d "$tree" ] || python3 "$here/make_site_tree.py" "$tree"

pages_glob="'*.{htm,html,php}'"
grep_include="--include='*.[hH][tT][mM]' --include='*.[hH][tT][mM][lL]' --include='*.[pP][hH][pP]'"

walk_brindle="$cli find --quiet $tree"
walk_find="find $tree -type f \\( -iname '*.htm' -o -iname '*.html' -o -iname '*.php' \\) -printf '%p %s %T@\n'"
walk_fd="fdfind -j1 -H -I -t f -e htm -e html -e php --changed-before 2100-01-01 . $tree"
walk_fd_threads="fdfind -H -I -t f -e htm -e html -e php --changed-before 2100-01-01 . $tree"

text_brindle_i="$cli find --quiet --phrase '$phrase' --whole-word $tree"
text_rg_i="rg -j1 -uu -l -i -w --iglob $pages_glob '$phrase' $tree"
text_grep_i="grep -rliw $grep_include '$phrase' $tree"
text_rg_threads_i="rg -uu -l -i -w --iglob $pages_glob '$phrase' $tree"
text_brindle_c="$cli find --quiet --phrase '$phrase' --whole-word --case-sensitive $tree"
text_rg_c="rg -j1 -uu -l -w --iglob $pages_glob '$phrase' $tree"
text_grep_c="grep -rlw $grep_include '$phrase' $tree"
text_rg_threads_c="rg -uu -l -w --iglob $pages_glob '$phrase' $tree"

# The same files from every tool, compared as sorted lists of paths.
same_files() {
    local label=$1 reference=$2
    shift 2
    sh -c "$reference" | sort >"$work/reference"
    echo "$label: $(wc -l <"$work/reference") files"
    local cmd
    for cmd in "$@"; do
        sh -c "$cmd" | sort >"$work/other"
        if ! cmp -s "$work/reference" "$work/other"; then
            echo "DIFFERENT FILES: $cmd" >&2
            diff "$work/reference" "$work/other" | head -20 >&2
            exit 1
        fi
    done
}
# A flat site: up to 20,000 of the tree's pages in one folder (hard links, or copies on another
# file system), where a search for text must still keep every core busy.
flat=$work/flat
python3 - "$tree" "$flat" <<'PY'
import os, shutil, sys
tree, flat = sys.argv[1:3]
os.mkdir(flat)
count = 0
for root, dirs, files in os.walk(tree):
    dirs.sort()
    for name in sorted(files):
        if name.lower().endswith((".htm", ".html", ".php")) and not os.path.islink(os.path.join(root, name)):
            target = os.path.join(flat, f"p{count:05d}{os.path.splitext(name)[1]}")
            try:
                os.link(os.path.join(root, name), target)
            except OSError:
                shutil.copyfile(os.path.join(root, name), target)
            count += 1
            if count == 20000:
                sys.exit(0)
PY
flat_brindle="$cli find --quiet --phrase '$phrase' --whole-word --case-sensitive $flat"
flat_rg="rg -j1 -uu -l -w --iglob $pages_glob '$phrase' $flat"
flat_rg_threads="rg -uu -l -w --iglob $pages_glob '$phrase' $flat"

same_files "walk" "$walk_brindle" "$walk_brindle --threaded" \
    "find $tree -type f \\( -iname '*.htm' -o -iname '*.html' -o -iname '*.php' \\) -printf '%p\n'" "$walk_fd" \
    "$walk_fd_threads"
same_files "phrase, any case" "$text_brindle_i" "$text_brindle_i --threaded" "$text_rg_i" "$text_grep_i" \
    "$text_rg_threads_i"
same_files "phrase, exact case" "$text_brindle_c" "$text_brindle_c --threaded" "$text_rg_c" "$text_grep_c" \
    "$text_rg_threads_c"
same_files "phrase, exact case, one folder" "$flat_brindle" "$flat_rg" "$flat_rg_threads"

compare() {
    local name=$1
    shift
    hyperfine --output=pipe --warmup 2 --runs "$runs" --export-json "$work/$name.json" "$@" >&2
}
compare walk "$walk_brindle" "$walk_brindle --threaded" "$walk_find" "$walk_fd" "$walk_fd_threads"
compare text_i "$text_brindle_i" "$text_brindle_i --threaded" "$text_rg_i" "$text_grep_i" "$text_rg_threads_i"
compare text_c "$text_brindle_c" "$text_brindle_c --threaded" "$text_rg_c" "$text_grep_c" "$text_rg_threads_c"
compare text_flat "$flat_brindle" "$flat_rg" "$flat_rg_threads"

python3 - "$work" "$cli" "$tree" "$phrase" <<'PY'
import json, resource, subprocess, sys
work, cli, tree, phrase = sys.argv[1:5]

def medians(name):
    with open(f"{work}/{name}.json") as f:
        return [r["median"] for r in json.load(f)["results"]]

# The peers with their default threads beside the same peers on one thread.
goals = {"walk": [("GNU find", 2, 0.6), ("fd", 4, 0.8), ("fd -j1", 3, 1.0)],
         "text_i": [("ripgrep", 4, 1.0), ("ripgrep -j1", 2, 1.0), ("GNU grep", 3, 0.5)],
         "text_c": [("ripgrep", 4, 0.8), ("ripgrep -j1", 2, 1.0), ("GNU grep", 3, 0.5)]}
titles = {"walk": "walk", "text_i": "phrase, any case", "text_c": "phrase, exact case"}
for name, rows in goals.items():
    m = medians(name)
    print(f"{titles[name]}: brindle-cli {m[0]:.3f} s, --threaded {m[1]:.3f} s")
    for tool, i, goal in rows:
        ratio = m[0] / m[i]
        print(f"  brindle-cli / {tool}: {ratio:.2f} (goal <= {goal}) {'ok' if ratio <= goal else 'MISSED'}")
    ratio = m[1] / m[0]
    print(f"  --threaded / unthreaded: {ratio:.2f} (goal <= 1.0) {'ok' if ratio <= 1.0 else 'MISSED'}")
m = medians("text_flat")
print(f"phrase, exact case, pages in one folder: brindle-cli {m[0]:.3f} s")
print(f"  brindle-cli / ripgrep: {m[0] / m[2]:.2f}; brindle-cli / ripgrep -j1: {m[0] / m[1]:.2f}")

for args in (["find", "--quiet", tree], ["find", "--quiet", "--threaded", tree],
             ["find", "--quiet", "--phrase", phrase, "--whole-word", tree],
             ["find", "--quiet", "--threaded", "--phrase", phrase, "--whole-word", tree]):
    # A fresh parent per run, so that the peak is this run's alone.
    probe = ("import resource, subprocess, sys; subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True); "
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    peak = int(subprocess.run([sys.executable, "-c", probe, cli] + args, capture_output=True, text=True,
                              check=True).stdout)
    print(f"peak memory of brindle-cli {' '.join(args[1:-1])}: {peak / 1024:.1f} MB (goal < 16 MB)")
PY
