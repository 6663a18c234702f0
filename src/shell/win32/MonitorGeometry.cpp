#include "shell/win32/MonitorGeometry.h"

#include <cstring>

#include "shell/win32/ProcAddress.h"

namespace es {

namespace {

using GetSystemMetricsFn = int(WINAPI*)(int);
using MonitorFromWindowFn = HMONITOR(WINAPI*)(HWND, DWORD);
using MonitorFromRectFn = HMONITOR(WINAPI*)(LPCRECT, DWORD);
using MonitorFromPointFn = HMONITOR(WINAPI*)(POINT, DWORD);
using EnumDisplayMonitorsFn = BOOL(WINAPI*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);
using GetMonitorInfoFn = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);

// The one monitor of a system without multi-monitor support.
HMONITOR const kPrimaryMonitor = reinterpret_cast<HMONITOR>(static_cast<intptr_t>(0x12340042));

struct MultiMonitor {
    bool multiMonitorChecked = false;
    bool multiMonitorAvailable = false;
    GetSystemMetricsFn getSystemMetrics = nullptr;
    MonitorFromWindowFn monitorFromWindow = nullptr;
    MonitorFromRectFn monitorFromRect = nullptr;
    MonitorFromPointFn monitorFromPoint = nullptr;
    EnumDisplayMonitorsFn enumDisplayMonitors = nullptr;
    GetMonitorInfoFn getMonitorInfo = nullptr;

    void check() {
        if (multiMonitorChecked) return;
        multiMonitorChecked = true;
        HMODULE user32 = GetModuleHandleA("USER32");
        if (user32) {
            getSystemMetrics = procAddress<GetSystemMetricsFn>(user32, "GetSystemMetrics");
            monitorFromWindow = procAddress<MonitorFromWindowFn>(user32, "MonitorFromWindow");
            monitorFromRect = procAddress<MonitorFromRectFn>(user32, "MonitorFromRect");
            monitorFromPoint = procAddress<MonitorFromPointFn>(user32, "MonitorFromPoint");
            enumDisplayMonitors = procAddress<EnumDisplayMonitorsFn>(user32, "EnumDisplayMonitors");
            getMonitorInfo = procAddress<GetMonitorInfoFn>(user32, "GetMonitorInfoA");
        }
        multiMonitorAvailable = getSystemMetrics && monitorFromWindow && monitorFromRect &&
                                monitorFromPoint && enumDisplayMonitors && getMonitorInfo;
        if (!multiMonitorAvailable) clear();
    }

    void clear() {
        multiMonitorAvailable = false;
        getSystemMetrics = nullptr;
        monitorFromWindow = nullptr;
        monitorFromRect = nullptr;
        monitorFromPoint = nullptr;
        enumDisplayMonitors = nullptr;
        getMonitorInfo = nullptr;
    }
};

MultiMonitor& multiMonitor() {
    static MultiMonitor state;
    state.check();
    return state;
}

BOOL enumerateMonitors(MONITORENUMPROC callback, LPARAM data) {
    MultiMonitor& m = multiMonitor();
    if (m.multiMonitorAvailable) return m.enumDisplayMonitors(nullptr, nullptr, callback, data);
    RECT whole = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    callback(kPrimaryMonitor, nullptr, &whole, data);
    return TRUE;
}

// Not inlined: the caller's record size is only known at run time.
__attribute__((noinline)) BOOL monitorInfo(HMONITOR monitor, MONITORINFO* info) {
    MultiMonitor& m = multiMonitor();
    if (m.multiMonitorAvailable) return m.getMonitorInfo(monitor, info);
    if (monitor != kPrimaryMonitor || !info || info->cbSize < sizeof(MONITORINFO)) return FALSE;
    RECT work;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) return FALSE;
    info->rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    info->rcWork = work;
    info->dwFlags = MONITORINFOF_PRIMARY;
    if (info->cbSize >= sizeof(MONITORINFOEXA)) {
        std::strcpy(reinterpret_cast<MONITORINFOEXA*>(info)->szDevice, "DISPLAY");
    }
    return TRUE;
}

struct PrimarySearch {
    HWND host;
    RECT* rect;
};

BOOL CALLBACK takePrimary(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    PrimarySearch& search = *reinterpret_cast<PrimarySearch*>(data);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!monitorInfo(monitor, &info) || !(info.dwFlags & MONITORINFOF_PRIMARY)) return TRUE;
    *search.rect = info.rcMonitor;
    POINT corner = {info.rcMonitor.left, info.rcMonitor.top};
    if (ScreenToClient(search.host, &corner)) {
        search.rect->left = corner.x;
        search.rect->top = corner.y;
    }
    return FALSE;
}

}  // namespace

int32_t monitorMetric(int index) {
    MultiMonitor& m = multiMonitor();
    if (m.multiMonitorAvailable) return m.getSystemMetrics(index);
    switch (index) {
        case SM_XVIRTUALSCREEN:
        case SM_YVIRTUALSCREEN: return 0;
        case SM_CXVIRTUALSCREEN: return GetSystemMetrics(SM_CXSCREEN);
        case SM_CYVIRTUALSCREEN: return GetSystemMetrics(SM_CYSCREEN);
        case SM_CMONITORS:
        case SM_SAMEDISPLAYFORMAT: return 1;
        default: return GetSystemMetrics(index);
    }
}

void primaryMonitorRect(HWND host, RECT& rect) {
    PrimarySearch search = {host, &rect};
    enumerateMonitors(takePrimary, reinterpret_cast<LPARAM>(&search));
}

VirtualScreen virtualScreenRect(HWND host) {
    VirtualScreen screen;
    screen.x = monitorMetric(SM_XVIRTUALSCREEN);
    screen.y = monitorMetric(SM_YVIRTUALSCREEN);
    screen.width = monitorMetric(SM_CXVIRTUALSCREEN);
    screen.height = monitorMetric(SM_CYVIRTUALSCREEN);
    POINT corner = {screen.x, screen.y};
    if (ScreenToClient(host, &corner)) {
        screen.x = corner.x;
        screen.y = corner.y;
    }
    return screen;
}

void forgetMultiMonitorSupport() { multiMonitor().clear(); }

}  // namespace es
