// The seat's keyboard and pointer: in a window Escape or q ends the show, in full screen any key,
// any button or a pointer motion past the tolerance ends it and the pointer is hidden.
#pragma once

#include <cstdint>

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace es {

// The seat version bound: its keyboard and pointer events are the ones handled here.
constexpr uint32_t kSeatVersion = 5;

struct WaylandInput {
    bool fullScreen = false;
    // Where a surface's corner lies in the compositor's layout, so that travel across outputs
    // adds up; false for a surface that is not the show's.
    bool (*surfaceOrigin)(void* owner, wl_surface* surface, double& x, double& y) = nullptr;
    void* owner = nullptr;

    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;

    bool pointerKnown = false;
    double pointerX = 0.0;  // in layout coordinates
    double pointerY = 0.0;
    double originX = 0.0;  // of the surface the pointer is over
    double originY = 0.0;
    bool quit = false;

    // Takes the seat's global; its keyboard and pointer follow its capabilities.
    void bindSeat(wl_seat* boundSeat);
    // The pointer is at (x, y) of the surface it is over: ends the full screen once it has
    // travelled past the tolerance from where it was first seen.
    void pointerAt(double x, double y);
    // Key (an evdev code) pressed.
    void keyPressed(uint32_t key);
    // Safe to call twice.
    void release();
};

}  // namespace es
