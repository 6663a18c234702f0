// The pack tool's commands. Each returns the process exit code: 0 done (or, for check, a pack the
// saver loads), 1 an input the saver would refuse, 2 a usage error or a file that cannot be read
// or written. Results go to stdout, failures to stderr as "kvrpack: ..." lines, except check,
// which prints its verdict on stdout.
#pragma once

#include <string>
#include <vector>

namespace es {

enum : int { kExitOk = 0, kExitInvalid = 1, kExitUsage = 2 };

struct ToolPlatform;

// A command's arguments: its operands in order (after the command's name) and the options, which
// may come anywhere on the line. Each command refuses the options that are not its own.
struct ToolArguments {
    std::vector<std::string> operands;
    bool json = false;   // info --json
    bool force = false;  // create --force
    bool hasRole = false;
    std::string role;  // check and import --as ROLE
    // import's own options, as given; importPack reads and checks them.
    std::vector<std::string> importOptions;  // "name=value" (or "name" for a switch), in order
};

// The saver's readers report through `platform`, which the commands clear and read.
int createPack(const ToolArguments& args, ToolPlatform& platform);
int listPack(const ToolArguments& args, ToolPlatform& platform);
int infoPack(const ToolArguments& args, ToolPlatform& platform);
int extractPack(const ToolArguments& args, ToolPlatform& platform);
int checkPack(const ToolArguments& args, ToolPlatform& platform);
int importPack(const ToolArguments& args, ToolPlatform& platform);

// Prints the usage text to stdout (help) or stderr (after a usage error).
void printUsage(bool toStderr);
// A usage error: the reason, then the usage text, on stderr; returns kExitUsage.
int usageError(const std::string& reason);
// "kvrpack: <text>" on stderr; returns `code`.
int fail(int code, const std::string& text);

}  // namespace es
