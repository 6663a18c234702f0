// The line the Linux front ends print when the show could not be built, after the lines of the
// readers themselves: the data folder it was read from and why it failed.
#pragma once

namespace es {

struct Settings;

// reason may be null (the packs asked to quit without saying why). A data folder that cannot be
// opened as a folder gets a line of its own, since every pack failure then follows from it, and
// so does a pack that is there but not a regular file, which the pack reader refuses unopened.
void reportLoadFailure(const char* reason, const Settings& settings);

}  // namespace es
