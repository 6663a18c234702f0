// Runs the Windows cross build under Wine for the host's tests: a private Xvfb display, a 32-bit
// Wine prefix of the test folder's own, and processes started and waited for with time limits.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/WholeFile.h"

namespace es {
namespace wine {

// The values under a registry key as "reg query" lists them: name -> (type, data).
using RegistryValues = std::map<std::string, std::pair<std::string, std::string>>;

struct Outcome {
    bool finished = false;  // false: the time limit passed and the process was stopped
    int exitCode = -1;      // the program's exit code, 0 to 255
    std::string output;     // standard output, when captured
};

struct Session {
    std::string prefix;        // the Wine prefix folder
    std::string windowsBuild;  // the cross build folder
    std::string display;       // ":N" of the private Xvfb
    pid_t xvfb = -1;
    bool ready = false;
    std::string failure;  // why the session could not start

    // Starts Xvfb and makes the prefix on first use. False, with failure set, when either fails.
    bool start();
    void stop();

    // The environment every Wine process of the tests gets, plus extra "NAME=value" entries.
    std::vector<std::string> environment(const std::vector<std::string>& extra = {}) const;

    // Runs a program to its end, or stops it after seconds.
    Outcome run(const std::vector<std::string>& argv, int seconds,
                const std::vector<std::string>& extra = {}) const;
    // Starts a program in the background; standard output goes to outputFile when not empty.
    pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {},
                const std::string& outputFile = "") const;
    // True while a spawned program has not ended.
    bool running(pid_t pid) const;
    // Waits for a spawned program; stops it (and its process group) after seconds.
    Outcome wait(pid_t pid, int seconds) const;

    std::string bin(const std::string& name) const { return windowsBuild + "/bin/" + name; }

    // The values of a key; found is false when the key is not there.
    RegistryValues query(const std::string& key, bool& found) const;
    // Moves the pointer across the screen, as a user ending the saver would.
    void moveMouse() const;
    // Waits until no Windows program of this prefix whose command line holds fragment runs.
    bool waitForProgramsToEnd(const std::string& fragment, int seconds) const;
};

// The process-wide session shared by a test program, started on first use.
Session& session();

// The shipped saver, which reads no test switch, and the test build of the same sources, which
// the tests steer through EMBERSPIRE_SEED, EMBERSPIRE_READBACK and the others.
std::string shippedSaver();
std::string testSaver();

// A Unix path as Wine's programs see it (drive Z:).
std::string windowsPath(const std::string& unixPath);

bool fileExists(const std::string& path);
// Waits until the file exists or seconds have passed.
bool waitForFile(const std::string& path, int seconds);
// A fresh empty folder under the test's build folder.
std::string freshFolder(const std::string& name);

// A 24-bit BMP read into RGB rows, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};
bool readBmp(const std::string& path, Picture& picture);

struct PictureFacts {
    size_t distinctColours = 0;
    double fogShare = 0;    // near the clear and fog grey (0.1, 0.1, 0.1)
    double greenShare = 0;  // green clearly above red and blue: the gloomy sky
};
PictureFacts factsOf(const Picture& picture);

}  // namespace wine
}  // namespace es
