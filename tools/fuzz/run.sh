#!/usr/bin/env bash
# Builds the fuzz preset and runs each fuzz target for SECONDS with its seed
# corpus and dictionary, several at a time. New inputs and findings go to a
# folder outside the tree (SHEETPACK_FUZZ_OUT, default $TMPDIR/sheetpack-fuzz);
# the checked-in corpora are only read. Prints per target the executions per
# second, the coverage and the number of findings.
#
#   tools/fuzz/run.sh [-j JOBS] SECONDS [TARGET...]
#
# JOBS (or SHEETPACK_FUZZ_JOBS) caps the targets run at once; the default is
# the number of cores.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${SHEETPACK_FUZZ_JOBS:-$(nproc)}
if [ "${1:-}" = "-j" ]; then
  jobs=$2
  shift 2
fi
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [-j JOBS] SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

build=$root/build/fuzz/testing/fuzz
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for source in "$root"/testing/fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

out=${SHEETPACK_FUZZ_OUT:-${TMPDIR:-/tmp}/sheetpack-fuzz}/$(date -u +%Y%m%dT%H%M%S)
mkdir -p "$out"
echo "findings and new inputs in $out"

run_one() {
  local target=$1
  local work=$out/$target
  mkdir -p "$work/corpus" "$work/findings"
  local args=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048
              -print_final_stats=1 -artifact_prefix="$work/findings/")
  local dict=$root/testing/fuzz/dict/$target.dict
  [ -f "$dict" ] && args+=(-dict="$dict")
  local seeds=$root/testing/fuzz/corpus/$target
  # A copy runs, so that a rebuild during the run changes nothing under it.
  cp "$build/$target" "$work/$target"
  # The first folder takes what the run finds; the seeds are only read. After
  # a finding the run goes on from the inputs it had (fork mode).
  "$work/$target" "${args[@]}" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    "$work/corpus" $( [ -d "$seeds" ] && echo "$seeds" ) >"$work/log" 2>&1 || true
}
export -f run_one
export out seconds root build

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

# Crashes, leaks, timeouts and running out of memory are findings; an input
# slower than libFuzzer's slow-unit mark (10 s) is only counted beside them.
printf '%-24s %10s %10s %10s %9s %5s\n' target "exec/s" coverage features findings slow
for target in "${targets[@]}"; do
  log=$out/$target/log
  # The last status line: "#N: cov: C ft: F ... time: Ts" (fork mode); the
  # rate is over the whole run, not the last job's.
  last=$(grep -E 'cov: [0-9]+' "$log" | tail -1 || true)
  cov=$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.*ft: ([0-9]+).*/\1/p' <<<"$last")
  runs=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$last")
  elapsed=$(sed -nE 's/.*time: ([0-9]+)s.*/\1/p' <<<"$last")
  execs=
  [ -n "$runs" ] && [ -n "$elapsed" ] && [ "$elapsed" -gt 0 ] && execs=$((runs / elapsed))
  findings=$(find "$out/$target/findings" -type f ! -name 'slow-unit-*' | wc -l)
  slow=$(find "$out/$target/findings" -type f -name 'slow-unit-*' | wc -l)
  printf '%-24s %10s %10s %10s %9s %5s\n' "$target" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$findings" "$slow"
done
