/* Preloaded into a saver by bench/x11-savers.sh: counts glXSwapBuffers and eglSwapBuffers calls
 * (XScreenSaver's hacks draw through EGL on X11) and, once a warm-up
 * has passed, writes how many swaps, how much wall time and how much CPU time (the whole process,
 * every thread) one measuring window took. Settings come from the environment:
 *   SWAP_COUNTER_REPORT   file the single report line goes to (nothing is measured without it)
 *   SWAP_COUNTER_WARMUP   seconds before the window opens (default 3)
 *   SWAP_COUNTER_SECONDS  length of the window (default 10)
 *   SWAP_COUNTER_LAUNCH   calendar time in seconds when the program was started, for start-up
 *   SWAP_COUNTER_TIME     what time() answers, so that a saver seeding its show from the clock
 *                         plays the same show in every run (unset: the real clock)
 * The line is "frames wall_seconds cpu_seconds peak_rss_kb first_swap_ms"; the last is -1 without
 * a launch time. */
#define _GNU_SOURCE
#include <EGL/egl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

typedef void (*SwapFunction)(Display*, GLXDrawable);
typedef EGLBoolean (*EglSwapFunction)(EGLDisplay, EGLSurface);

static SwapFunction realSwap;
static EglSwapFunction realEglSwap;
static double warmup = -1.0;
static double window;
static const char* report;
static double started; /* wall time of the first swap */
static double firstSwapMs = -1.0;
static int opened;
static int done;
static long frames;
static double openWall;
static double openCpu;

static double wallNow(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double cpuNow(struct rusage* usage) {
    getrusage(RUSAGE_SELF, usage);
    return (double)(usage->ru_utime.tv_sec + usage->ru_stime.tv_sec) +
           (double)(usage->ru_utime.tv_usec + usage->ru_stime.tv_usec) * 1e-6;
}

static double calendarNow(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double setting(const char* name, double fallback) {
    const char* text = getenv(name);
    return text && *text ? atof(text) : fallback;
}

static void measure(void) {
    struct rusage usage;
    const double now = wallNow();
    if (warmup < 0.0) {
        warmup = setting("SWAP_COUNTER_WARMUP", 3.0);
        window = setting("SWAP_COUNTER_SECONDS", 10.0);
        report = getenv("SWAP_COUNTER_REPORT");
        started = now;
        const double launch = setting("SWAP_COUNTER_LAUNCH", 0.0);
        if (launch > 0.0) firstSwapMs = (calendarNow() - launch) * 1e3;
    }
    if (!report || done) return;
    if (!opened) {
        if (now - started < warmup) return;
        opened = 1;
        openWall = now;
        openCpu = cpuNow(&usage);
        frames = 0;
        return;
    }
    ++frames;
    if (now - openWall < window) return;
    const double cpu = cpuNow(&usage);
    FILE* out = fopen(report, "w");
    if (out) {
        fprintf(out, "%ld %.6f %.6f %ld %.1f\n", frames, now - openWall, cpu - openCpu,
                usage.ru_maxrss, firstSwapMs);
        fclose(out);
    }
    done = 1;
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    if (!realSwap) realSwap = (SwapFunction)dlsym(RTLD_NEXT, "glXSwapBuffers");
    realSwap(display, drawable);
    measure();
}

time_t time(time_t* out) {
    static time_t (*realTime)(time_t*);
    const char* fixed = getenv("SWAP_COUNTER_TIME");
    if (fixed && *fixed) {
        const time_t value = (time_t)atoll(fixed);
        if (out) *out = value;
        return value;
    }
    if (!realTime) realTime = (time_t(*)(time_t*))dlsym(RTLD_NEXT, "time");
    return realTime(out);
}

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
    if (!realEglSwap) realEglSwap = (EglSwapFunction)dlsym(RTLD_NEXT, "eglSwapBuffers");
    const EGLBoolean swapped = realEglSwap(display, surface);
    measure();
    return swapped;
}
