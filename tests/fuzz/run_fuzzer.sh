#!/bin/sh
# Runs one fuzz target for a few seconds on a copy of its seeds, so the source tree stays as it
# is: run_fuzzer.sh FUZZER SEEDS ARTIFACTS SECONDS RSS_LIMIT_MB [DICTIONARY]. Exits non-zero on a
# crash, a leak, a hang or too much memory; the input that did it is kept in ARTIFACTS.
set -eu
fuzzer=$1 seeds=$2 artifacts=$3 seconds=$4 rss=$5 dictionary=${6:-}

corpus=$(mktemp -d "${TMPDIR:-/tmp}/brindle-fuzz.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
trap 'exit 1' HUP INT TERM
cp -R "$seeds"/. "$corpus"
mkdir -p "$artifacts"

# One input that takes ten seconds is a hang: no parser here needs a fraction of that.
set -- -max_total_time="$seconds" -rss_limit_mb="$rss" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$artifacts/"
if [ -n "$dictionary" ]; then
    set -- "$@" -dict="$dictionary"
fi
UBSAN_OPTIONS=print_stacktrace=1 "$fuzzer" "$@" "$corpus"
