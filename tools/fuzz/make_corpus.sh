#!/usr/bin/env bash
# Writes the seed corpora of testing/fuzz/corpus again from the system's own
# writers (testing/fuzz/CorpusGenerator.cpp) and the plug-in's resource
# sources. Inputs kept from mended findings (named finding-*) stay.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake --workflow --preset fuzz >/dev/null

corpus=$root/testing/fuzz/corpus
find "$corpus" -type f ! -name 'finding-*' -delete 2>/dev/null || true
"$root/build/fuzz/testing/fuzz/fuzz_corpus_generator" "$corpus"

# The resource compiler's seeds are the plug-in's own sources, the small ones.
mkdir -p "$corpus/fuzz_rescomp"
for source in "$root"/resources/*.r; do
  [ "$(stat -c %s "$source")" -le 4096 ] && cp "$source" "$corpus/fuzz_rescomp/"
done
find "$corpus" -type f | wc -l
