#!/usr/bin/env bash
# Installs what is missing, builds r7config and starts it.
# Set R7_DEMO=1 to start the demo build against the virtual keyboard instead.
# The test command also uses it to build exactly these targets in another
# folder (R7_BUILD_DIR) without starting anything (R7_BUILD_ONLY=1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
build=${R7_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${R7_CMAKE_ARGS:-} >/dev/null
# The program's targets bring everything it reads at run time (modules/, skins).
cmake --build "$build" -j"$(nproc)" --target r7config r7config-demo
[ "${R7_BUILD_ONLY:-0}" = 1 ] && exit 0
if [ "${R7_DEMO:-0}" = 1 ]; then
  exec "$build"/bin/r7config-demo
fi
exec "$build"/bin/r7config
