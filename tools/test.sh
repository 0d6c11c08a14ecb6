#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# headless, takes a screenshot per skin into build/artifacts; then builds the non-GUI parts with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs their tests again, and the thread tests under ThreadSanitizer;
# last, the fuzz targets (clang, libFuzzer) each run for 20 s.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# The run command's build below compiles the same sources again: ccache
# (paths taken relative to the checkout) makes that a matter of seconds.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
export R7_CMAKE_ARGS="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $R7_CMAKE_ARGS >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j1)

# The run command's own build, in a fresh folder: building the program alone
# must leave every image and data file it reads beside it.
rm -rf build-run
R7_BUILD_DIR=build-run R7_BUILD_ONLY=1 bash tools/run.sh
(cd build-run/bin && R7_SOURCE_DIR="$PWD/../.." QT_QPA_PLATFORM=offscreen ../../build/bin/tst_skins)

# Pictures of the running program, one per skin, for people to look at.
bash tools/screenshot.sh build build/artifacts || echo "screenshots could not be taken (see build/artifacts)"

san="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DR7_BUILD_GUI=OFF -DR7_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$san" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -L nongui -j1)

# The tests of the device link's worker threads and gate and of the capture
# sources (label "threads"), built alone with ThreadSanitizer. Any report
# fails the run; tools/tsan.supp says what Qt's missing instrumentation means
# and holds the only suppressions allowed (third-party code). Three rounds,
# since races are intermittent. setarch -R: gcc's TSan cannot map its shadow
# memory under some kernels' address randomisation.
tsan="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DR7_BUILD_GUI=OFF -DR7_BUILD_BENCH=OFF $R7_CMAKE_ARGS \
  -DCMAKE_CXX_FLAGS="$tsan" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build-tsan -j"$jobs" --target r7_thread_tests
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$PWD/../tools/tsan.supp" \
  setarch "$(uname -m)" -R ctest --output-on-failure -L threads -j1 --repeat until-fail:3)

# Fuzz targets: every reader of outside input, 20 s each on a copy of its
# corpus (about 5 minutes in all); any crash, hang or sanitizer report fails.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $R7_CMAKE_ARGS \
  -DR7_BUILD_FUZZ=ON -DR7_BUILD_GUI=OFF -DR7_BUILD_TESTS=OFF -DR7_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs"
(cd build-fuzz && ctest --output-on-failure -L fuzz -j1)
