// A pointer for a headless wlroots compositor, whose seat has none: makes a
// virtual pointer on the first seat and moves and clicks it as told, one
// command per line on stdin, until stdin closes:
//   abs X Y W H    to X,Y of a W x H layout
//   move DX DY     by DX,DY
//   press | release   the left button
// Its events go the way a real mouse's do (a window the compositor drags
// follows them, which its own "seat cursor" commands do not do). Prints
// "ready" once the compositor has the pointer and "ok" after each command
// the compositor has taken.

#include "virtual-pointer-client-protocol.h"

#include <wayland-client.h>

#include <linux/input-event-codes.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

struct Globals
{
    wl_seat *seat = nullptr;
    zwlr_virtual_pointer_manager_v1 *manager = nullptr;
};

void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *g = static_cast<Globals *>(data);
    if (!g->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        g->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g->manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void globalRemove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemove};

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "r7vpointer: no Wayland display\n");
        return 1;
    }
    Globals g;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &g);
    wl_display_roundtrip(display);
    if (!g.manager) {
        std::fprintf(stderr, "r7vpointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1 *pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.manager, g.seat);
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);

    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return uint32_t(t.tv_sec * 1000 + t.tv_nsec / 1000000);
    };
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        int a = 0, b = 0, w = 0, h = 0;
        if (std::sscanf(line, "abs %d %d %d %d", &a, &b, &w, &h) == 4)
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), uint32_t(a), uint32_t(b), uint32_t(w),
                                                    uint32_t(h));
        else if (std::sscanf(line, "move %d %d", &a, &b) == 2)
            zwlr_virtual_pointer_v1_motion(pointer, now(), wl_fixed_from_int(a), wl_fixed_from_int(b));
        else if (std::strncmp(line, "press", 5) == 0)
            zwlr_virtual_pointer_v1_button(pointer, now(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        else if (std::strncmp(line, "release", 7) == 0)
            zwlr_virtual_pointer_v1_button(pointer, now(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        else {
            std::fprintf(stderr, "r7vpointer: what is %s", line);
            continue;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
        std::printf("ok\n");
        std::fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
