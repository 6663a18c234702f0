#include "shell/wayland/OutputLayout.h"

#include <algorithm>

namespace es {

int choosePrimaryOutput(const std::vector<ScreenRect>& outputs) {
    for (size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i].x == 0 && outputs[i].y == 0) return static_cast<int>(i);
    return outputs.empty() ? -1 : 0;
}

ScreenRect outputBounds(const std::vector<ScreenRect>& outputs) {
    if (outputs.empty()) return ScreenRect{};
    int32_t left = outputs[0].x;
    int32_t top = outputs[0].y;
    int32_t right = outputs[0].x + outputs[0].width;
    int32_t bottom = outputs[0].y + outputs[0].height;
    for (const ScreenRect& r : outputs) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    return ScreenRect{left, top, right - left, bottom - top};
}

ScreenRect outputPart(const std::vector<ScreenRect>& outputs, int index, bool allOutputs) {
    if (index < 0 || static_cast<size_t>(index) >= outputs.size()) return ScreenRect{};
    const ScreenRect& own = outputs[static_cast<size_t>(index)];
    if (allOutputs) {
        const ScreenRect bounds = outputBounds(outputs);
        return ScreenRect{own.x - bounds.x, own.y - bounds.y, own.width, own.height};
    }
    if (index != choosePrimaryOutput(outputs)) return ScreenRect{};
    return ScreenRect{0, 0, own.width, own.height};
}

ScreenRect showView(const std::vector<ScreenRect>& outputs, bool allOutputs) {
    const ScreenRect bounds = outputBounds(outputs);
    if (allOutputs) return ScreenRect{0, 0, bounds.width, bounds.height};
    const int primary = choosePrimaryOutput(outputs);
    if (primary < 0) return ScreenRect{};
    const ScreenRect& own = outputs[static_cast<size_t>(primary)];
    return ScreenRect{0, 0, own.width, own.height};
}

}  // namespace es
