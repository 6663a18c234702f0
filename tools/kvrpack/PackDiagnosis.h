// Opening a pack as the saver does, and naming the fault when it will not open: the saver's pack
// reader only says no, so the tool looks at the header itself to say why.
#pragma once

#include <string>

#include "assets/PackFile.h"

namespace es {

// Opens `path` with the saver's PackFile and checks that its directory was read. On failure
// `reason` names the fault and the result is the exit code: kExitUsage when the file cannot be
// read at all, kExitInvalid when it is not a pack the saver accepts. kExitOk when open.
int openPack(const std::string& path, PackFile& pack, std::string& reason);

// True when `path` names a regular file that can be opened for reading.
bool readableFile(const std::string& path);
// Two paths name the same file when their device and inode agree (links, "./", other spellings).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace es
