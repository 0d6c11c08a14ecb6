#!/usr/bin/env bash
# Screenshots of the running program, per skin, for people to look at:
# starts the program under Xvfb with a compositor (so the translucent window
# blends), waits for the opening animation, opens the KEY page, selects a
# key and writes a PNG of the window (skin<N>.png); then one of each function
# page (skin<N>-page<0..3>.png: KEY, MACRO, COLOR, BACKLIGHTING).
#
# Usage: tools/screenshot.sh [build folder] [output folder]
#   defaults: build, <build folder>/artifacts
# The build's bin/ folder is copied to a scratch folder per skin; the skin is
# chosen by configuration value 1 in that copy only. The program's output
# goes beside each picture (skin<N>.log). Per skin, after the opening
# (skin<N>.png), the mouse opens the colour page, paints two areas of user
# picture 1 (skin<N>-painted.png) and runs the INDUCTION BRIGHTEN effect
# (skin<N>-effect.png). Last, RULES in the profile menu's context menu shows
# the automatic-profile rules editor (skin<N>-rules.png); then SAVE ALL shows
# the window without a keyboard and its notice (skin<N>-nokeyboard.png). Last,
# per skin, the window on a screen scaled by 2 (skin<N>-2x.png).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-$build/artifacts}
bin=$build/bin
wait_s=${R7_SCREENSHOT_WAIT:-7}

[ -x "$bin/r7config" ] || { echo "no $bin/r7config: build first" >&2; exit 1; }
[ -d "$bin/modules/img/skin1" ] || { echo "no skins in $bin/modules/img: build r7_skin_images" >&2; exit 1; }
mkdir -p "$out"

pids=()
scratch=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for dir in "${scratch[@]}"; do rm -rf "$dir"; done
}
trap cleanup EXIT

# start_display <first number> <W>x<H>: an Xvfb with a compositor on a free
# display number from the first on; sets $started to that number.
start_display() {
    local n=$1
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "$2x24" -noreset >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    DISPLAY=":$n" xcompmgr -n >/dev/null 2>&1 &
    pids+=($!)
    started=$n
}

# skin_copy <skin>: the build's program and data in a scratch folder, the
# skin chosen by configuration value 1 there; sets $work to that folder.
skin_copy() {
    work=$(mktemp -d)
    scratch+=("$work")
    cp "$bin/r7config" "$work/"
    cp -r "$bin/modules" "$work/"
    local config="$work/modules/setting/apConfig.bin"
    if [ -f "$config" ]; then
        sed -i "s/^1=.*/1=$1/" "$config"
    else
        mkdir -p "$work/modules/setting"
        printf '[common]\ntotal=2\n0=1\n1=%s\n' "$1" > "$config"
    fi
}

skins=$(ls "$bin/modules/img" | sed -n 's/^skin\([0-9]*\)$/\1/p' | sort -n)

start_display 99 1100x700
display=$started
for skin in $skins; do
    skin_copy "$skin"

    # A few automatic-profile rules for the editor's picture.
    printf 'default = none\nexe steam = 3\nclass Gimp = 2\ntitle Visual Studio Code = 4\n' \
        > "$work/modules/setting/autoprofile.conf"

    DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$work/r7config" >"$work/r7config.log" 2>&1 &
    app=$!
    pids+=($app)
    sleep "$wait_s"
    window=$(DISPLAY=":$display" xdotool search --pid "$app" 2>/dev/null | tail -1 || true)
    geometry=""
    wx=0
    wy=0
    if [ -n "$window" ]; then
        read -r wx wy geometry < <(DISPLAY=":$display" xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w "x" h "+" x "+" y}')
    fi
    shoot() {
        if [ -n "$geometry" ]; then
            DISPLAY=":$display" import -window root -crop "$geometry" +repage "$1"
        else
            DISPLAY=":$display" import -window root "$1"
        fi
        echo "$1"
    }
    # Scene coordinates -> screen.
    at() { echo $((wx + $1)) $((wy + $2)); }
    click() { DISPLAY=":$display" xdotool mousemove $(at "$1" "$2") click 1; sleep 0.6; }
    drag() {
        DISPLAY=":$display" xdotool mousemove $(at "$1" "$2") mousedown 1 \
            mousemove $(at $((($1 + $3) / 2)) $((($2 + $4) / 2))) mousemove $(at "$3" "$4") mouseup 1
        sleep 0.3
    }
    # KEY in the function menu (row 0 at (8, 180), 150 x 37, rows 47 apart),
    # then the key F1 of the picture (page area at (171, 96), picture at
    # (23, 97) in it, F1 at (60, 0)); the pointer stays on the key.
    click 83 198
    sleep 1
    click $((171 + 23 + 60 + 14)) $((96 + 97 + 14))
    shoot "$out/skin$skin.png"
    # Each function page: a click on its row of the function menu; KEY is
    # open, so it comes last.
    for page in 1 2 3 0; do
        click 83 $((180 + page * 47 + 18))
        sleep "${R7_SCREENSHOT_PAGE_WAIT:-2}"
        shoot "$out/skin$skin-page$page.png"
    done

    # The colour page (function menu row 2); the keyboard picture's top
    # left lies at (194, 193), the category list at (311, 111), the list
    # of its rows at (482, 111), rows 22 px apart below them, the colour
    # strip from x 311 to 406 at y 503, the brightness cells from x 536 to
    # 676 at y 508.
    click 83 292
    sleep 1
    click 386 122; click 386 145          # PAINTING
    click 557 122; click 557 145          # USER DEFINE 1
    click 674 508                         # full brightness
    click 330 503                         # an orange from the strip
    drag 250 198 620 270                  # the function and number rows
    click 372 503                         # a blue
    drag 194 325 500 370                  # the two lowest rows
    DISPLAY=":$display" xdotool mousemove $(at 990 590)
    sleep 0.5
    shoot "$out/skin$skin-painted.png"
    click 386 122; click 386 167          # EFFECTS
    click 557 122; click 557 277          # INDUCTION BRIGHTEN
    DISPLAY=":$display" xdotool mousemove $(at 990 590)
    sleep 1.5
    shoot "$out/skin$skin-effect.png"
    # The automatic-profile rules: a right click on profile row P01 (the
    # profile menu at (912, 95), its rows at (23, 97) in it, 49 x 26), then
    # RULES, the fourth entry of the context menu that opens 45 px left of
    # the pointer and 85 px below the row's top (entries 20 px high).
    DISPLAY=":$display" xdotool mousemove $(at 959 205) click 3
    sleep 0.6
    click 913 263
    DISPLAY=":$display" xdotool mousemove $(at 990 590)
    sleep 1.5
    shoot "$out/skin$skin-rules.png"
    # The window without a keyboard (none is attached here): the top bar
    # says so, and SAVE ALL in the bottom bar (its tick at (483, 574)) says
    # once that the change went to the profile files only.
    click 483 574
    DISPLAY=":$display" xdotool mousemove $(at 990 590)
    sleep 2.5
    shoot "$out/skin$skin-nokeyboard.png"
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    cp "$work/r7config.log" "$out/skin$skin.log"
done

# The window on a screen scaled by 2 (QT_SCALE_FACTOR=2 on a 2200 x 1400
# screen, room for the whole 2000 x 1200 window), per skin, after the
# opening: skin<N>-2x.png, drawn from the @2x pictures.
start_display $((display + 1)) 2200x1400
display2=$started
for skin in $skins; do
    skin_copy "$skin"
    DISPLAY=":$display2" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 "$work/r7config" >"$work/r7config.log" 2>&1 &
    app=$!
    pids+=($app)
    sleep "$wait_s"
    window=$(DISPLAY=":$display2" xdotool search --pid "$app" 2>/dev/null | tail -1 || true)
    crop=()
    if [ -n "$window" ]; then
        geometry=$(DISPLAY=":$display2" xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print w "x" h "+" x "+" y}')
        crop=(-crop "$geometry" +repage)
    fi
    DISPLAY=":$display2" import -window root "${crop[@]}" "$out/skin$skin-2x.png"
    echo "$out/skin$skin-2x.png"
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    cp "$work/r7config.log" "$out/skin$skin-2x.log"
done
