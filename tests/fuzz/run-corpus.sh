#!/bin/sh
# run-corpus.sh FUZZER CORPUS: every input of the corpus, then VELMOR_FUZZ_RUNS
# inputs the fuzzer makes from them (a fixed seed; 1000 unless asked, a few
# seconds), in a scratch folder. Exit status 77 (skipped) when the fuzzer is
# not built.
fuzzer=$1
corpus=$2
if [ ! -x "$fuzzer" ]; then
    echo "fuzz.corpus: skipped: the fuzzer $fuzzer is not built; it needs clang-14 and libclang-rt-14-dev (./run test and ./run fuzz build it when they are installed)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
VELMOR_FUZZ_FINDING="$work/finding.vsc" "$fuzzer" "$work" "$corpus" -runs="${VELMOR_FUZZ_RUNS:-1000}" -seed=1 \
    -timeout=10 -artifact_prefix="$work/" -print_final_stats=1 2>&1 | grep -v '^#[0-9]' || true
status=0
for artefact in "$work"/crash-* "$work"/timeout-* "$work"/leak-* "$work"/oom-*; do
    [ -e "$artefact" ] || continue
    echo "fuzz.corpus: finding in $artefact" >&2
    status=1
done
exit $status
