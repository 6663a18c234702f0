// Files a run writes line by line as it goes (the trace, the frame deltas).
#pragma once

#include <cstdio>

namespace es {

// Closes `file` when one is open and forgets it. False when anything written could not be
// stored; true when nothing was open, so that a second close is harmless.
bool closeOutputFile(std::FILE*& file);

}  // namespace es
