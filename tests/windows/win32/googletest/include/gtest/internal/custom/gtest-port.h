// GoogleTest's customisation point, for Debian's i686 mingw-w64 compiler: its default win32
// thread model has no std::mutex or std::condition_variable, which GoogleTest's Notification
// uses. Notification only serves GoogleTest's own thread helpers; a polling flag does.
#pragma once

extern "C" __declspec(dllimport) void __stdcall Sleep(unsigned long milliseconds);

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { notified_ = true; }
    void WaitForNotification() {
        while (!notified_) Sleep(1);
    }

private:
    volatile bool notified_ = false;
};

}  // namespace internal
}  // namespace testing
