// The GLX counterpart of the Windows pixel-format score: among double-buffered RGBA window
// configs, colour bits plus twice the depth bits, less half of the colour bits past 16, plus 2000
// for a config without a slow (software fallback) caveat. Only a strictly better score replaces
// the best so far, so the earlier config wins a tie. Multisampling comes first: no config with more
// samples per pixel than wanted takes part, and among the rest the most samples win before the
// score. Free of X headers so it runs as a table.
#pragma once

namespace es {

struct GlxConfigInfo {
    bool doubleBuffered = false;
    bool rgba = false;
    bool windowDrawable = false;
    bool hasVisual = false;
    int visualDepth = 0;  // the X visual's depth; 32 is an alpha visual a compositor blends
    int colourBits = 0;   // GLX_BUFFER_SIZE
    int depthBits = 0;
    bool slowCaveat = false;
    int samples = 0;  // GLX_SAMPLES; 0 without a multisample buffer
};

bool glxConfigQualifies(const GlxConfigInfo& config);
// The part of glxConfigQualifies that needs no X visual.
bool glxConfigAttributesQualify(const GlxConfigInfo& config);
int glxConfigScore(const GlxConfigInfo& config);

struct GlxConfigChooser {
    int wantedSamples = 0;  // the most samples per pixel a config may have
    int bestIndex = -1;     // -1: nothing qualified
    int bestScore = 0;
    int bestSamples = 0;

    void consider(int index, const GlxConfigInfo& config);
    // Whether the config's samples and score would replace the best so far, whatever else it is.
    bool beats(const GlxConfigInfo& config) const;
    // Whether a config, its visual not yet looked up, could still replace the best so far: the
    // lookup is the slow part of the choice, and a config this refuses consider would refuse too.
    bool mayTake(const GlxConfigInfo& config) const;
};

}  // namespace es
