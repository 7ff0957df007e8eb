#!/usr/bin/env bash
# Builds the fuzz targets and runs each checked-in corpus once, without
# fuzzing: every seed and every mended finding must pass.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake --workflow --preset fuzz

build=$root/build/fuzz/testing/fuzz
failed=0
for source in "$root"/testing/fuzz/fuzz_*.cpp; do
  target=$(basename "$source" .cpp)
  corpus=$root/testing/fuzz/corpus/$target
  if [ ! -d "$corpus" ]; then
    echo "$target: no corpus" >&2
    failed=1
    continue
  fi
  if "$build/$target" -runs=0 -artifact_prefix="$build/$target-" "$corpus" >"$build/$target.replay.log" 2>&1; then
    echo "$target: $(find "$corpus" -type f | wc -l) inputs replayed"
  else
    echo "$target: replay failed, see $build/$target.replay.log" >&2
    tail -30 "$build/$target.replay.log" >&2
    failed=1
  fi
done
exit $failed
