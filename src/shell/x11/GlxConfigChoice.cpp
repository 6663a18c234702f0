#include "shell/x11/GlxConfigChoice.h"

namespace es {

namespace {

constexpr int kHardwareBonus = 2000;

}  // namespace

bool glxConfigQualifies(const GlxConfigInfo& config) {
    // A 32-bit visual would let a compositor show the desktop through the clear colour's zero
    // alpha, so only opaque visuals take part.
    return glxConfigAttributesQualify(config) && config.hasVisual && config.visualDepth <= 24;
}

bool glxConfigAttributesQualify(const GlxConfigInfo& config) {
    return config.doubleBuffered && config.rgba && config.windowDrawable;
}

int glxConfigScore(const GlxConfigInfo& config) {
    int score = config.colourBits + 2 * config.depthBits;
    if (config.colourBits > 16) score += (16 - config.colourBits) / 2;
    if (!config.slowCaveat) score += kHardwareBonus;
    return score;
}

bool GlxConfigChooser::beats(const GlxConfigInfo& config) const {
    if (config.samples > wantedSamples) return false;
    if (bestIndex < 0) return glxConfigScore(config) > bestScore;
    return config.samples > bestSamples ||
           (config.samples == bestSamples && glxConfigScore(config) > bestScore);
}

bool GlxConfigChooser::mayTake(const GlxConfigInfo& config) const {
    return glxConfigAttributesQualify(config) && beats(config);
}

void GlxConfigChooser::consider(int index, const GlxConfigInfo& config) {
    if (!glxConfigQualifies(config) || !mayTake(config)) return;
    bestScore = glxConfigScore(config);
    bestSamples = config.samples;
    bestIndex = index;
}

}  // namespace es
