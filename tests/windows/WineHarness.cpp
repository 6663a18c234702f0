#include "windows/WineHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

extern char** environ;

namespace es {
namespace wine {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(&s[0]);
    result.push_back(nullptr);
    return result;
}

// Starts argv in its own process group with env; stdout to fd when fd >= 0.
pid_t startProcess(std::vector<std::string> argv, std::vector<std::string> env, int stdoutFd,
                   int stderrFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> args = pointers(argv);
    std::vector<char*> envp = pointers(env);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

Outcome waitFor(pid_t pid, int seconds, int outputFd) {
    Outcome outcome;
    if (pid <= 0) return outcome;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        if (outputFd >= 0) {
            pollfd p = {outputFd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                char buffer[4096];
                const ssize_t n = read(outputFd, buffer, sizeof buffer);
                if (n > 0) outcome.output.append(buffer, static_cast<size_t>(n));
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (Clock::now() > deadline) {
            kill(-pid, SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            return outcome;
        }
    }
    if (outputFd >= 0) {
        // The wineserver the program may have started keeps the pipe open: read what is there.
        fcntl(outputFd, F_SETFL, fcntl(outputFd, F_GETFL) | O_NONBLOCK);
        char buffer[4096];
        ssize_t n;
        while ((n = read(outputFd, buffer, sizeof buffer)) > 0)
            outcome.output.append(buffer, static_cast<size_t>(n));
    }
    outcome.finished = true;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

bool startXvfb(Session& s) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<std::string> argv = {"Xvfb",      "-displayfd",  std::to_string(fds[1]), "-screen",
                                     "0",         "1024x768x24", "+extension",           "GLX",
                                     "-nolisten", "tcp"};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args = pointers(argv);
    std::vector<char*> envp = pointers(env);
    const int spawned =
        posix_spawnp(&s.xvfb, "Xvfb", &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        s.xvfb = -1;
        return false;
    }
    std::string number;
    pollfd p = {fds[0], POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
        if (poll(&p, 1, 200) > 0) {
            char c[16];
            const ssize_t n = read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) return false;
    s.display = ":" + number;
    return true;
}

}  // namespace

bool Session::start() {
    if (ready) return true;
    if (!failure.empty()) return false;
    prefix = ES_WINE_PREFIX;
    windowsBuild = ES_WINDOWS_BUILD_DIR;
    if (!startXvfb(*this)) {
        failure = "Xvfb did not start";
        return false;
    }
    const std::string marker = prefix + "/.emberspire-ready";
    const std::string clear = fileExists(marker) ? "" : "rm -rf '" + prefix + "' && ";
    if (std::system((clear + "mkdir -p '" + prefix + "'").c_str()) != 0) {
        failure = "cannot make the Wine prefix " + prefix;
        return false;
    }
    // One server for the whole session, started here so that it holds none of the pipes through
    // which the tests read their programs' output; stopped in stop().
    const int quiet = open("/dev/null", O_WRONLY);
    const pid_t server = startProcess({"wineserver", "-p"}, environment(), quiet, quiet);
    close(quiet);
    Outcome serverStart = waitFor(server, 60, -1);
    if (!serverStart.finished || serverStart.exitCode != 0) {
        failure = "wineserver did not start";
        return false;
    }
    if (!fileExists(marker)) {
        Outcome boot = run({"wineboot", "-i"}, 240);
        if (!boot.finished || boot.exitCode != 0) {
            failure = "wineboot could not make the prefix " + prefix;
            return false;
        }
        // Without a window manager Wine would wait two seconds for each full-screen window to go.
        Outcome managed = run({"wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v",
                               "Managed", "/d", "N", "/f"},
                              120);
        if (!managed.finished || managed.exitCode != 0) {
            failure = "could not configure the Wine prefix";
            return false;
        }
        std::ofstream(marker) << "ok\n";
    }
    ready = true;
    return true;
}

void Session::stop() {
    if (ready) run({"wineserver", "-k"}, 30);
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        int status = 0;
        waitpid(xvfb, &status, 0);
        xvfb = -1;
    }
    ready = false;
}

std::vector<std::string> Session::environment(const std::vector<std::string>& extra) const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "DISPLAY" || name == "WINEPREFIX" || name == "WINEARCH" ||
            name == "WINEDEBUG" || name == "WINEDLLOVERRIDES" || name == "EMBERSPIRE_READBACK") {
            continue;
        }
        env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("WINEPREFIX=" + prefix);
    env.push_back("WINEARCH=win32");
    env.push_back("WINEDEBUG=-all");
    env.push_back("WINEDLLOVERRIDES=mscoree,mshtml=");
    for (const std::string& e : extra) env.push_back(e);
    return env;
}

Outcome Session::run(const std::vector<std::string>& argv, int seconds,
                     const std::vector<std::string>& extra) const {
    int fds[2];
    if (pipe(fds) != 0) return Outcome{};
    const pid_t pid = startProcess(argv, environment(extra), fds[1]);
    close(fds[1]);
    Outcome outcome = waitFor(pid, seconds, fds[0]);
    close(fds[0]);
    return outcome;
}

pid_t Session::spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
                     const std::string& outputFile) const {
    int fd = -1;
    if (!outputFile.empty()) fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = startProcess(argv, environment(extra), fd);
    if (fd >= 0) close(fd);
    return pid;
}

bool Session::running(pid_t pid) const {
    // Looks without reaping, so that wait() still collects the exit code.
    siginfo_t info = {};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

Outcome Session::wait(pid_t pid, int seconds) const { return waitFor(pid, seconds, -1); }

RegistryValues Session::query(const std::string& key, bool& found) const {
    const Outcome o = run({"wine", "reg", "query", key}, 60);
    found = o.finished && o.exitCode == 0;
    RegistryValues values;
    std::istringstream lines(o.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, type, data;
        if (words >> name >> type && type.rfind("REG_", 0) == 0) {
            std::getline(words >> std::ws, data);
            while (!data.empty() && (data.back() == '\r' || data.back() == ' ')) data.pop_back();
            values[name] = {type, data};
        }
    }
    return values;
}

void Session::moveMouse() const {
    for (const char* at : {"20 20", "400 300", "600 500"}) {
        std::istringstream xy(at);
        std::string x, y;
        xy >> x >> y;
        run({"xdotool", "mousemove", x, y}, 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
}

bool Session::waitForProgramsToEnd(const std::string& fragment, int seconds) const {
    // Wine shows a program's Windows command line as its process's; the prefix in its
    // environment tells this session's programs from those of any other.
    const std::string ownPrefix = "WINEPREFIX=" + prefix;
    auto anyRunning = [&] {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string folder = entry.path().string();
            const std::string commandLine = readWholeFile(folder + "/cmdline");
            if (commandLine.find(fragment) == std::string::npos) continue;
            const std::string environment = readWholeFile(folder + "/environ");
            if (environment.find(ownPrefix + '\0') != std::string::npos) return true;
        }
        return false;
    };
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (anyRunning()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

Session& session() {
    static Session s;
    return s;
}

namespace {

// Every test program of the harness ends its session, Xvfb and wineserver with its last test.
class SessionEnd : public ::testing::Environment {
public:
    void TearDown() override { session().stop(); }
};

const ::testing::Environment* const kSessionEnd =
    ::testing::AddGlobalTestEnvironment(new SessionEnd);

}  // namespace

std::string shippedSaver() { return std::string(ES_WINDOWS_BUILD_DIR) + "/bin/Emberspire.scr"; }

std::string testSaver() {
    return std::string(ES_WINDOWS_BUILD_DIR) + "/test-variant/Emberspire.scr";
}

std::string windowsPath(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

bool fileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool waitForFile(const std::string& path, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        if (fileExists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return fileExists(path);
}

std::string freshFolder(const std::string& name) {
    const std::string path = std::string(ES_TEST_OUTPUT_DIR) + "/" + name;
    if (std::system(("rm -rf '" + path + "' && mkdir -p '" + path + "'").c_str()) != 0)
        ADD_FAILURE() << "cannot make " << path;
    return path;
}

PictureFacts factsOf(const Picture& p) {
    PictureFacts facts;
    std::set<uint32_t> colours;
    size_t fog = 0, green = 0;
    const size_t count = static_cast<size_t>(p.width) * p.height;
    for (size_t i = 0; i < count; ++i) {
        const int r = p.rgb[i * 3], g = p.rgb[i * 3 + 1], b = p.rgb[i * 3 + 2];
        colours.insert(static_cast<uint32_t>(r << 16 | g << 8 | b));
        if (std::abs(r - 26) <= 3 && std::abs(g - 26) <= 3 && std::abs(b - 26) <= 3) ++fog;
        if (g > r + 8 && g > b + 8) ++green;
    }
    facts.distinctColours = colours.size();
    facts.fogShare = count ? static_cast<double>(fog) / count : 0.0;
    facts.greenShare = count ? static_cast<double>(green) / count : 0.0;
    return facts;
}

bool readBmp(const std::string& path, Picture& picture) {
    const std::string bytes = readWholeFile(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    const uint32_t offset = u32(10);
    const int32_t width = static_cast<int32_t>(u32(18));
    const int32_t height = static_cast<int32_t>(u32(22));
    const int bits = static_cast<unsigned char>(bytes[28]);
    if (bits != 24 || width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    if (offset + rowBytes * static_cast<size_t>(height) > bytes.size()) return false;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    for (int32_t y = 0; y < height; ++y) {
        const size_t source = offset + rowBytes * static_cast<size_t>(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            unsigned char* out = &picture.rgb[(static_cast<size_t>(y) * width + x) * 3];
            out[0] = static_cast<unsigned char>(bytes[source + x * 3 + 2]);
            out[1] = static_cast<unsigned char>(bytes[source + x * 3 + 1]);
            out[2] = static_cast<unsigned char>(bytes[source + x * 3 + 0]);
        }
    }
    return true;
}

}  // namespace wine
}  // namespace es
