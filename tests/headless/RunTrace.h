// Running the headless program from a test and reading back its trace.
#pragma once

#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ShippedData.h"

namespace es::test {

// One run of the program: its arguments after the program name, where its trace and shots go,
// and what came back.
struct HeadlessRun {
    std::vector<std::string> args;
    bool shots = false;  // adds --shots with the folder's shots/; args give --shot-every
    std::string folder;  // a fresh folder holding the trace, the shots and the run's settings home
    int exitCode = -1;
    std::vector<Json::Value> frames;  // the trace, one value per line

    std::string tracePath() const { return folder + "/trace.jsonl"; }
    std::string shotPath(long frame) const;
};

// The program under test, from the build.
std::string headlessProgram();

// Starts every run at once (each in its own process), waits for all, then reads their traces.
// Each run gets its own empty settings home, so the user's stored settings never leak in.
void runAll(std::vector<HeadlessRun*> runs);
// Removes the run's folder (kept when a test fails, for a look at what it wrote).
void removeFolder(const HeadlessRun& run);

// Calls f for every number anywhere in the value, with its path for messages.
void forEachNumber(const Json::Value& value, const std::string& path,
                   const std::function<void(double number, const std::string& path)>& f);

}  // namespace es::test
