// Where the show goes across a compositor's outputs: which output is the primary one, the view
// the show draws when it spans them all, and each output's part of that view.
#pragma once

#include "shell/common/MonitorLayout.h"

#include <vector>

namespace es {

// Outputs in the order the compositor announced them, in its logical layout coordinates. Wayland
// marks no output primary: the one whose corner lies at the layout origin is taken, else the
// first announced. -1 for no outputs.
int choosePrimaryOutput(const std::vector<ScreenRect>& outputs);

// The bounding box of all outputs; empty for none.
ScreenRect outputBounds(const std::vector<ScreenRect>& outputs);

// The part of the view that output covers. Spanning, the view is the bounding box and each output
// shows its own place in it; else only the primary output has a part, the whole view of its own
// size, and every other output gets an empty rectangle (it stays black).
ScreenRect outputPart(const std::vector<ScreenRect>& outputs, int index, bool allOutputs);

// The size of the view the show draws: the bounding box spanning, else the primary output's size.
ScreenRect showView(const std::vector<ScreenRect>& outputs, bool allOutputs);

}  // namespace es
