// Runs the kvrpack program (its path is compiled in as KVRPACK_PATH) and captures what it says.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "packwriter/FileBytes.h"
#include "support/TempFolder.h"

namespace es {

struct ToolRun {
    int status = -1;  // exit code, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

inline std::string fileText(const std::string& path) {
    std::vector<unsigned char> bytes;
    readFileBytes(path, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// `args` are quoted for the shell one by one; both streams go through files in `scratch`. A run
// that hangs is ended after a minute (status 124), so that it fails its case, not the suite.
inline ToolRun runKvrpack(const TempFolder& scratch, const std::vector<std::string>& args) {
    std::string command = "timeout -k 5 60 '" KVRPACK_PATH "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    const std::string out = scratch.file("stdout"), err = scratch.file("stderr");
    const int raw = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    run.out = fileText(out);
    run.err = fileText(err);
    return run;
}

}  // namespace es
