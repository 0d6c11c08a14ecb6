#!/usr/bin/env bash
# Installs the Debian 12 packages r7config needs to build, run and test.
# Only missing packages are installed; apt runs as root (directly, or
# through sudo / su when this script runs as a normal user).
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config python3 ccache
  qt6-base-dev qt6-declarative-dev
  libgstreamer1.0-dev  # sound (view/sound_gst.cpp)
  qt6-declarative-private-dev  # the scene compiled ahead of time (qmlcachegen)
  libhidapi-dev libudev-dev libx11-dev libxi-dev libxtst-dev
  # run time: QML, sound, fonts
  qml6-module-qtquick qml6-module-qtqml-workerscript qml6-module-qtquick-window
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-liberation2 fonts-wqy-microhei
  # tests and screenshots
  qml6-module-qttest xvfb xauth xdotool imagemagick xcompmgr
  openbox  # a real window manager for the application-in-front tests
  trayer  # an XEmbed tray host for the tray tests
  dbus-daemon  # a private session bus for the notification test (dbus-run-session)
  # the Wayland lane: a headless sway (with Xwayland), typed keys, Qt's Wayland
  # platform, and the client library for the tests' virtual pointer
  sway xwayland wtype qt6-wayland libwayland-dev libwayland-bin
  # start-up benchmark
  libxdamage-dev
  # fuzz targets (libFuzzer with ASan and UBSan)
  clang libclang-rt-14-dev
  # the Debian package (cpack -G DEB) and its checks
  dpkg-dev file desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  bash -c "$cmd"
elif command -v sudo >/dev/null 2>&1; then
  sudo bash -c "$cmd"
else
  su -c "$cmd"
fi
