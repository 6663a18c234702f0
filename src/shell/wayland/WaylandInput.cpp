#include "shell/wayland/WaylandInput.h"

#include "shell/common/MotionTolerance.h"
#include "shell/wayland/ProtocolObject.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cmath>

namespace es {

namespace {

// Evdev key codes are 8 below the keymap's.
constexpr uint32_t kEvdevToXkb = 8;

WaylandInput& inputOf(void* data) { return *static_cast<WaylandInput*>(data); }

void onKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    WaylandInput& input = inputOf(data);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    xkb_keymap* keymap =
        xkb_keymap_new_from_string(input.xkb, static_cast<const char*>(text),
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (!keymap) return;
    xkb_state* state = xkb_state_new(keymap);
    if (!state) {
        xkb_keymap_unref(keymap);
        return;
    }
    if (input.state) xkb_state_unref(input.state);
    if (input.keymap) xkb_keymap_unref(input.keymap);
    input.keymap = keymap;
    input.state = state;
}

void onKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void onKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}

void onKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) inputOf(data).keyPressed(key);
}

void onModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                 uint32_t locked, uint32_t group) {
    WaylandInput& input = inputOf(data);
    if (input.state) xkb_state_update_mask(input.state, depressed, latched, locked, 0, 0, group);
}

void onRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

// Filled by name: later protocol versions add members, whose events a seat bound at kSeatVersion
// never sends.
wl_keyboard_listener makeKeyboardListener() {
    wl_keyboard_listener listener = {};
    listener.keymap = onKeymap;
    listener.enter = onKeyboardEnter;
    listener.leave = onKeyboardLeave;
    listener.key = onKey;
    listener.modifiers = onModifiers;
    listener.repeat_info = onRepeatInfo;
    return listener;
}

const wl_keyboard_listener keyboardListener = makeKeyboardListener();

void onPointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface,
                    wl_fixed_t x, wl_fixed_t y) {
    WaylandInput& input = inputOf(data);
    if (!input.fullScreen) return;
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    if (!input.surfaceOrigin ||
        !input.surfaceOrigin(input.owner, surface, input.originX, input.originY))
        return;
    input.pointerAt(wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void onPointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}

void onPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    WaylandInput& input = inputOf(data);
    if (input.fullScreen) input.pointerAt(wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void onButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    WaylandInput& input = inputOf(data);
    if (input.fullScreen && state == WL_POINTER_BUTTON_STATE_PRESSED) input.quit = true;
}

void onAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void onPointerFrame(void*, wl_pointer*) {}
void onAxisSource(void*, wl_pointer*, uint32_t) {}
void onAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void onAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

wl_pointer_listener makePointerListener() {
    wl_pointer_listener listener = {};
    listener.enter = onPointerEnter;
    listener.leave = onPointerLeave;
    listener.motion = onPointerMotion;
    listener.button = onButton;
    listener.axis = onAxis;
    listener.frame = onPointerFrame;
    listener.axis_source = onAxisSource;
    listener.axis_stop = onAxisStop;
    listener.axis_discrete = onAxisDiscrete;
    return listener;
}

const wl_pointer_listener pointerListener = makePointerListener();

void onCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    WaylandInput& input = inputOf(data);
    const bool hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    const bool hasPointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    if (hasKeyboard && !input.keyboard) {
        input.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(input.keyboard, &keyboardListener, &input);
    } else if (!hasKeyboard && input.keyboard) {
        wl_keyboard_destroy(input.keyboard);
        input.keyboard = nullptr;
    }
    if (hasPointer && !input.pointer) {
        input.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(input.pointer, &pointerListener, &input);
    } else if (!hasPointer && input.pointer) {
        wl_pointer_destroy(input.pointer);
        input.pointer = nullptr;
    }
}

void onSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener = {onCapabilities, onSeatName};

}  // namespace

void WaylandInput::bindSeat(wl_seat* boundSeat) {
    seat = boundSeat;
    if (!xkb) xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    wl_seat_add_listener(seat, &seatListener, this);
}

void WaylandInput::pointerAt(double x, double y) {
    const double layoutX = originX + x;
    const double layoutY = originY + y;
    if (!pointerKnown) {
        pointerKnown = true;
        pointerX = layoutX;
        pointerY = layoutY;
    } else if (std::fabs(layoutX - pointerX) + std::fabs(layoutY - pointerY) > kMotionTolerance) {
        quit = true;
    }
}

void WaylandInput::keyPressed(uint32_t key) {
    if (fullScreen) {
        quit = true;
        return;
    }
    if (!state) return;
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, key + kEvdevToXkb);
    if (sym == XKB_KEY_Escape || sym == XKB_KEY_q || sym == XKB_KEY_Q) quit = true;
}

void WaylandInput::release() {
    destroyProtocolObject(keyboard, wl_keyboard_destroy);
    destroyProtocolObject(pointer, wl_pointer_destroy);
    destroyProtocolObject(seat, wl_seat_destroy);
    destroyProtocolObject(state, xkb_state_unref);
    destroyProtocolObject(keymap, xkb_keymap_unref);
    if (xkb) xkb_context_unref(xkb);
    xkb = nullptr;
}

}  // namespace es
