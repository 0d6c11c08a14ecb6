#!/usr/bin/env bash
# The Debian package: built by cpack from the build folder ($1), named
# r7config_<version>_amd64.deb, holding the executable, the shipped data, the
# udev rule, the desktop entry, the icon and the metainfo, with the run-time
# packages among its dependencies and a postinst that reloads the udev rules;
# the desktop entry and the metainfo pass their validators. A missing tool
# skips what needs it, with a message (exit 77 = skipped).
set -euo pipefail
build=$1
version=$2
skip=0
for tool in cpack dpkg-deb; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb="$out/r7config_${version}_amd64.deb"
[ -f "$deb" ] || { echo "FAIL: no $deb"; ls "$out"; exit 1; }

fail=0
list=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/r7config \
         ./usr/share/r7config/modules/setting/HWDef.bin \
         ./usr/share/r7config/modules/setting/apConfigD.bin \
         ./usr/share/r7config/modules/i18n/lang_031000.ini \
         ./usr/share/r7config/modules/media/00.mp3 \
         ./usr/share/r7config/modules/img/skin1/background.png \
         ./usr/share/r7config/modules/img/skin2/background.png \
         ./usr/share/r7config/modules/img/skin1/background@2x.png \
         ./usr/share/r7config/modules/img/skin2/model_kb/k1-0@2x.png \
         ./usr/lib/udev/rules.d/70-r7config.rules \
         ./usr/share/applications/io.github.r7config.desktop \
         ./usr/share/metainfo/io.github.r7config.metainfo.xml \
         ./usr/share/icons/hicolor/48x48/apps/r7config.png \
         ./usr/share/icons/hicolor/256x256/apps/r7config.png \
         ./usr/share/man/man1/r7config.1.gz \
         ./usr/share/bash-completion/completions/r7config; do
    grep -qxF "$f" <<<"$list" || { echo "FAIL: the package lacks $f"; fail=1; }
done
if grep -q '\.stamp$' <<<"$list"; then echo "FAIL: build stamps in the package"; fail=1; fi

depends=$(dpkg-deb -f "$deb" Depends)
for p in qml6-module-qtquick qml6-module-qtqml-workerscript qml6-module-qtquick-window \
         gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-liberation2 fonts-wqy-microhei \
         libhidapi-hidraw0 libqt6quickwidgets6 libgstreamer1.0-0 libudev1; do
    grep -qE "(^|, )$p( |,|$)" <<<"$depends" || { echo "FAIL: $p is not among the dependencies: $depends"; fail=1; }
done
# Sound plays through GStreamer itself: Qt Multimedia (and what it pulls in)
# is not needed.
if grep -qE "(^|, )libqt6multimedia6( |,|$)" <<<"$depends"; then
    echo "FAIL: libqt6multimedia6 is among the dependencies: $depends"; fail=1
fi
# A Wayland desktop gets the native platform unless the user declines it.
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -qE "(^|, )qt6-wayland( |,|$)" <<<"$recommends" || { echo "FAIL: qt6-wayland is not recommended: $recommends"; fail=1; }
dpkg-deb -e "$deb" "$out/control"
grep -q 'udevadm control --reload-rules' "$out/control/postinst" || { echo "FAIL: postinst does not reload the udev rules"; fail=1; }

dpkg-deb -x "$deb" "$out/root"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$out/root/usr/share/applications/io.github.r7config.desktop" || fail=1
else
    echo "SKIP: desktop-file-validate is not installed (Debian package desktop-file-utils)"; skip=1
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$out/root/usr/share/metainfo/io.github.r7config.metainfo.xml" || fail=1
else
    echo "SKIP: appstreamcli is not installed (Debian package appstream)"; skip=1
fi

# The manual page reads without complaint, and the completion file is bash.
if command -v man >/dev/null; then
    man -l "$out/root/usr/share/man/man1/r7config.1.gz" >/dev/null 2>"$out/man.err" || fail=1
    if [ -s "$out/man.err" ]; then echo "FAIL: the manual page: $(cat "$out/man.err")"; fail=1; fi
fi
bash -n "$out/root/usr/share/bash-completion/completions/r7config" || { echo "FAIL: the completion file"; fail=1; }

[ $fail -eq 0 ] || exit 1
[ $skip -eq 0 ] || exit 77
echo "OK: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB; Depends: $depends"
