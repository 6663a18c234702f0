// The show's lifecycle, the same under every front end. A front end owns its window (or offscreen
// buffer), its OpenGL context, its clock and its events, and drives the show through four calls:
//
//   start(settings, seed, width, height)  once, with its context current
//   reshape(width, height)                 whenever its drawable changes size
//   frame(delta)                           once per frame with the clamped delta of its clock;
//                                          then it presents the frame (swap, finish, read back)
//   stop()                                 before it releases its context
//
// Nothing here knows a window system, so a new front end needs none of these steps again: it
// makes a context current, calls start, and runs its own loop around frame. It keeps its drawable
// within DrawableLimit (shell/common/DrawableLimit.h), and a Linux front end reports a failed start
// with reportLoadFailure (shell/linux/LoadFailure.h). src/README.md shows the whole sequence.
#pragma once

#include <cstdint>
#include <memory>

namespace es {

struct WorldShelf;
struct Scene;
struct Settings;

struct ShowRunner {
    // The show once start has run; front ends read it for traces and profiling only.
    std::unique_ptr<Scene> scene;

    ShowRunner();
    ~ShowRunner();
    ShowRunner(const ShowRunner&) = delete;
    ShowRunner& operator=(const ShowRunner&) = delete;

    // Seeds the process-wide generator (every later draw of the show comes from it), sets the
    // OpenGL state every frame relies on, builds the scene from the packs settings name and sets
    // the viewport. False when the scene could not be built: failure() says why (a world that
    // failed to load has also asked the platform to quit), and what was built stays for stop.
    // Packs read ahead onto `shelf` (shell/linux/PackReadAhead.h) are taken from there.
    bool start(Settings& settings, uint32_t seed, int32_t width, int32_t height,
               WorldShelf* shelf = nullptr);
    // The viewport and the scene's projection follow a drawable of the new size.
    void reshape(int32_t width, int32_t height);
    // Advances the show by delta seconds, renders it and flushes the commands; the front end then
    // presents the frame. Draws the clear colour alone when start failed.
    void frame(double delta);
    // Releases the scene while the context is still current; safe to call twice.
    void stop();

    // After start: why it failed, in words; null when it succeeded.
    const char* failure() const;
};

}  // namespace es
