#!/usr/bin/env bash
# Fuzzes the table reader with libFuzzer: `short` (about 20 seconds, part of `make test`) or
# `long` (about 10 minutes, `make fuzz`). Starts from a copy of the checked-in corpus, so the
# corpus in the tree never changes; a failing input is kept in the build folder's artifacts/.
# Without a clang that can build it, it says so and succeeds: the target needs clang's libFuzzer.
set -eu
cd "$(dirname "$0")/.."
mode=${1:-short}
case "$mode" in
  short) seconds=20; seed="-seed=1" ;;   # the same inputs on every run of make test
  long) seconds=600; seed="" ;;
  *) echo "usage: $0 short|long" >&2; exit 2 ;;
esac
build=${FUZZBUILD:-build/fuzz}

# The first clang whose libFuzzer links and whose library has std::source_location (clang 15 on).
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
cat > "$probe/p.cpp" <<'CPP'
#include <source_location>
extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) {
    return static_cast<int>(std::source_location::current().line()) - 3;
}
CPP
compiler=""
for candidate in clang++-16 clang++-15 clang++; do
  if command -v "$candidate" >/dev/null 2>&1 \
     && "$candidate" -std=c++20 -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
    compiler=$(command -v "$candidate")
    break
  fi
done
if [ -z "$compiler" ]; then
  echo "run-fuzz: no clang++ with libFuzzer and C++20 std::source_location (clang-16 and libclang-rt-16-dev), table-reader fuzzing skipped"
  exit 0
fi

if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DTAVRILON_FUZZ=ON -DTAVRILON_TESTS=OFF && cmake --build "$build" --target fuzz_open_table; } >"$probe/build.log" 2>&1; then
  tail -n 40 "$probe/build.log"
  echo "run-fuzz: the fuzz target does not build"
  exit 1
fi

corpus="$probe/corpus"
cp -r fuzz/corpus/open_table "$corpus"
mkdir -p "$build/artifacts"
log="$build/fuzz_open_table.log"
echo "run-fuzz: fuzz_open_table for ${seconds} s (log: $log)"
if ! "$build/bin/fuzz_open_table" $seed -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
     -artifact_prefix="$build/artifacts/" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "run-fuzz: fuzz_open_table failed; the input is in $build/artifacts/"
  exit 1
fi
echo "run-fuzz: fuzz_open_table clean, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') inputs"
