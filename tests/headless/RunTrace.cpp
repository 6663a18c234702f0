#include "headless/RunTrace.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "support/TempFolder.h"

extern char** environ;

namespace es::test {

std::string HeadlessRun::shotPath(long frame) const {
    char name[64];
    std::snprintf(name, sizeof name, "/shots/new/frame-%06ld.png", frame);
    return folder + name;
}

std::string headlessProgram() { return EMBERSPIRE_HEADLESS_PROGRAM; }

namespace {

pid_t start(HeadlessRun& run) {
    mkdir((run.folder + "/shots").c_str(), 0755);
    mkdir((run.folder + "/config").c_str(), 0755);
    std::vector<std::string> words = {headlessProgram(), "--headless", "--trace", run.tracePath()};
    if (run.shots) {
        words.push_back("--shots");
        words.push_back(run.folder + "/shots/new");  // the program makes the folders it needs
    }
    words.insert(words.end(), run.args.begin(), run.args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + run.folder + "/config"};
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("XDG_CONFIG_HOME=", 0) != 0) env.push_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = run.folder + "/output.txt";
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void readTrace(HeadlessRun& run) {
    std::ifstream in(run.tracePath());
    Json::CharReaderBuilder builder;
    builder["allowSpecialFloats"] = true;  // NaN must parse, so the checks can report it
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string line;
    while (std::getline(in, line)) {
        Json::Value value;
        std::string errors;
        if (!reader->parse(line.data(), line.data() + line.size(), &value, &errors)) {
            value = Json::Value("unparsable line: " + errors);
        }
        run.frames.push_back(std::move(value));
    }
}

}  // namespace

void runAll(std::vector<HeadlessRun*> runs) {
    std::vector<pid_t> pids;
    for (HeadlessRun* run : runs) {
        run->folder = makeTempFolder("emberspire-run");
        pids.push_back(run->folder.empty() ? -1 : start(*run));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        int status = 0;
        if (pids[i] > 0 && waitpid(pids[i], &status, 0) == pids[i] && WIFEXITED(status)) {
            runs[i]->exitCode = WEXITSTATUS(status);
        }
        readTrace(*runs[i]);
    }
}

void removeFolder(const HeadlessRun& run) { removeTempFolder(run.folder); }

void forEachNumber(const Json::Value& value, const std::string& path,
                   const std::function<void(double number, const std::string& path)>& f) {
    if (value.isArray()) {
        for (Json::ArrayIndex i = 0; i < value.size(); ++i)
            forEachNumber(value[i], path + "[" + std::to_string(i) + "]", f);
    } else if (value.isObject()) {
        for (const std::string& key : value.getMemberNames())
            forEachNumber(value[key], path + "." + key, f);
    } else if (value.isNumeric()) {
        f(value.asDouble(), path);
    }
}

}  // namespace es::test
