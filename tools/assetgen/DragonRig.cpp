#include "assetgen/DragonRig.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "assets/Ms3dModel.h"
#include "world/DragonClip.h"

namespace es {

const DragonJoint kDragonJoints[kDragonJointCount] = {
    {"root", -1, {0.0f, 3.2f, 0.0f}, {0, 0, 0}},
    {"chest", kRoot, {0.0f, 0.3f, 4.5f}, {0, 0, 0}},
    {"neck1", kChest, {0.0f, 1.2f, 8.0f}, {0, 0, 0}},
    {"neck2", kNeck1, {0.0f, 2.8f, 10.5f}, {0, 0, 0}},
    {"neck3", kNeck2, {0.0f, 4.6f, 12.8f}, {0, 0, 0}},
    {"head", kNeck3, {0.0f, 6.0f, 14.8f}, {0, 0, 0}},
    {"jaw", kHead, {0.0f, 5.3f, 16.0f}, {0, 0, 0}},
    {"hips", kRoot, {0.0f, 0.0f, -4.5f}, {0, 0, 0}},
    {"tail1", kHips, {0.0f, 0.0f, -8.0f}, {0, 0, 0}},
    {"tail2", kTail1, {0.0f, 0.2f, -11.5f}, {0, 0, 0}},
    {"tail3", kTail2, {0.0f, 0.4f, -15.0f}, {0, 0, 0}},
    {"tail4", kTail3, {0.0f, 0.6f, -18.5f}, {0, 0, 0}},
    {"tail5", kTail4, {0.0f, 0.8f, -22.0f}, {0, 0, 0}},
    {"wing_l_shoulder", kRoot, {2.4f, 2.0f, 3.5f}, {0, 0, 0}},
    {"wing_l_elbow", kLeftShoulder, {10.0f, 3.0f, 0.5f}, {0, 0, 0}},
    {"wing_l_wrist", kLeftElbow, {18.0f, 3.6f, 3.5f}, {0, 0, 0}},
    {"wing_l_finger1", kLeftWrist, {18.0f, 3.6f, 3.5f}, {0, 0, 0}},
    {"wing_l_finger2", kLeftWrist, {18.0f, 3.6f, 3.5f}, {0, 0, 0}},
    {"wing_l_finger3", kLeftWrist, {18.0f, 3.6f, 3.5f}, {0, 0, 0}},
    {"wing_r_shoulder", kRoot, {-2.4f, 2.0f, 3.5f}, {0, 0, 0}},
    {"wing_r_elbow", kRightShoulder, {-10.0f, 3.0f, 0.5f}, {0, 0, 0}},
    {"wing_r_wrist", kRightElbow, {-18.0f, 3.6f, 3.5f}, {0, 0, 0}},
    {"wing_r_finger1", kRightWrist, {-18.0f, 3.6f, 3.5f}, {0, 0, 0}},
    {"wing_r_finger2", kRightWrist, {-18.0f, 3.6f, 3.5f}, {0, 0, 0}},
    {"wing_r_finger3", kRightWrist, {-18.0f, 3.6f, 3.5f}, {0, 0, 0}},
    // Turned 105 degrees about x: its +y axis points out of the mouth, forward and a little down.
    {"mouth", kHead, {0.0f, 5.15f, 21.3f}, {1.8325957f, 0, 0}},
    {"leg_l_front", kRoot, {1.8f, -1.5f, 4.0f}, {0, 0, 0}},
    {"foot_l_front", kLeftArm, {2.2f, -3.2f, 1.8f}, {0, 0, 0}},
    {"leg_r_front", kRoot, {-1.8f, -1.5f, 4.0f}, {0, 0, 0}},
    {"foot_r_front", kRightArm, {-2.2f, -3.2f, 1.8f}, {0, 0, 0}},
    {"leg_l_hind", kHips, {1.9f, -1.2f, -4.0f}, {0, 0, 0}},
    {"foot_l_hind", kLeftThigh, {2.5f, -2.8f, -7.0f}, {0, 0, 0}},
    {"leg_r_hind", kHips, {-1.9f, -1.2f, -4.0f}, {0, 0, 0}},
    {"foot_r_hind", kRightThigh, {-2.5f, -2.8f, -7.0f}, {0, 0, 0}},
    {"tail6", kTail5, {0.0f, 1.0f, -25.0f}, {0, 0, 0}},
};

Vec3 jointPosition(int8_t joint) {
    Vec3 p;
    p.set(kDragonJoints[joint].position[0], kDragonJoints[joint].position[1],
          kDragonJoints[joint].position[2]);
    return p;
}

int8_t mirrorJoint(int8_t joint) {
    switch (joint) {
        case kLeftShoulder:
        case kLeftElbow:
        case kLeftWrist:
        case kLeftFinger1:
        case kLeftFinger2:
        case kLeftFinger3: return static_cast<int8_t>(joint + (kRightShoulder - kLeftShoulder));
        case kRightShoulder:
        case kRightElbow:
        case kRightWrist:
        case kRightFinger1:
        case kRightFinger2:
        case kRightFinger3: return static_cast<int8_t>(joint - (kRightShoulder - kLeftShoulder));
        case kLeftArm: return kRightArm;
        case kLeftForefoot: return kRightForefoot;
        case kRightArm: return kLeftArm;
        case kRightForefoot: return kLeftForefoot;
        case kLeftThigh: return kRightThigh;
        case kLeftHindfoot: return kRightHindfoot;
        case kRightThigh: return kLeftThigh;
        case kRightHindfoot: return kLeftHindfoot;
        default: return joint;
    }
}

namespace {

// The parameters of a motion; a clip blends from one set to another while its periodic parts
// (wing beats, tail and neck waves) run a whole number of cycles, so loops close exactly.
struct Motion {
    float flapAmp = 0.0f;    // wing beat amplitude at the shoulder, radians
    float flapBias = 0.0f;   // mean wing raise (dihedral)
    float fold = 0.0f;       // 0 wings spread, 1 folded against the body
    float bodyPitch = 0.0f;  // negative raises the chest
    float bank = 0.0f;       // roll of the body about its length
    float neckPitch = 0.0f;  // spread over the neck; positive lowers the head
    float neckYaw = 0.0f;    // positive turns the head to the left
    float headPitch = 0.0f;
    float jaw = 0.0f;         // opening of the jaw
    float tailAmp = 0.0f;     // side-to-side swing of the tail
    float tailCurl = 0.0f;    // positive lifts the tail
    float neckWave = 0.0f;    // slow up-and-down undulation of the neck
    float lookAround = 0.0f;  // periodic turning of the head
    float legs = 0.0f;        // 0 tucked under the body, 1 hanging down
};

// a·(1 - t) + b·t gives exactly a at t = 0 and exactly b at t = 1.
float blend(float a, float b, float t) { return a * (1.0f - t) + b * t; }

Motion blend(const Motion& a, const Motion& b, float t) {
    Motion m;
    m.flapAmp = blend(a.flapAmp, b.flapAmp, t);
    m.flapBias = blend(a.flapBias, b.flapBias, t);
    m.fold = blend(a.fold, b.fold, t);
    m.bodyPitch = blend(a.bodyPitch, b.bodyPitch, t);
    m.bank = blend(a.bank, b.bank, t);
    m.neckPitch = blend(a.neckPitch, b.neckPitch, t);
    m.neckYaw = blend(a.neckYaw, b.neckYaw, t);
    m.headPitch = blend(a.headPitch, b.headPitch, t);
    m.jaw = blend(a.jaw, b.jaw, t);
    m.tailAmp = blend(a.tailAmp, b.tailAmp, t);
    m.tailCurl = blend(a.tailCurl, b.tailCurl, t);
    m.neckWave = blend(a.neckWave, b.neckWave, t);
    m.lookAround = blend(a.lookAround, b.lookAround, t);
    m.legs = blend(a.legs, b.legs, t);
    return m;
}

Motion flapping() {
    Motion m;
    m.flapAmp = 0.75f;
    m.flapBias = 0.1f;
    m.headPitch = 0.1f;
    m.tailAmp = 0.12f;
    m.neckWave = 0.04f;
    return m;
}

Motion slowFlapping() {
    Motion m = flapping();
    m.flapAmp = 0.5f;
    m.tailAmp = 0.15f;
    return m;
}

Motion gliding() {
    Motion m;
    m.flapAmp = 0.05f;
    m.flapBias = 0.14f;
    m.tailAmp = 0.16f;
    m.neckWave = 0.09f;
    m.headPitch = 0.1f;
    return m;
}

Motion breathing() {
    Motion m = slowFlapping();
    m.neckPitch = 0.5f;  // the neck stretched out ahead
    m.headPitch = -0.15f;
    m.neckWave = 0.02f;
    return m;
}

Motion hovering() {
    Motion m;
    m.flapAmp = 0.7f;
    m.flapBias = 0.05f;
    m.bodyPitch = -0.7f;
    m.neckPitch = 0.55f;
    m.headPitch = 0.3f;
    m.jaw = 0.5f;
    m.tailAmp = 0.35f;
    m.tailCurl = -0.25f;
    m.legs = 0.8f;
    return m;
}

Motion diving() {
    Motion m;
    m.flapAmp = 0.02f;
    m.fold = 0.85f;
    m.bodyPitch = 0.45f;
    m.neckPitch = -0.2f;
    m.headPitch = 0.1f;
    m.tailAmp = 0.05f;
    m.tailCurl = 0.1f;
    return m;
}

Motion climbing() {
    Motion m = flapping();
    m.flapAmp = 0.7f;
    m.bodyPitch = -0.3f;
    m.neckPitch = 0.2f;
    m.tailCurl = -0.1f;
    return m;
}

Motion turning(float side) {
    Motion m = flapping();
    m.flapAmp = 0.6f;
    m.bank = 0.35f * side;
    m.neckYaw = 0.35f * side;
    m.tailAmp = 0.2f;
    return m;
}

Motion banking(float side) {
    Motion m = gliding();
    m.bank = 0.3f * side;
    m.neckYaw = 0.25f * side;
    return m;
}

Motion roaring(const Motion& base) {
    Motion m = base;
    m.neckPitch = -0.35f;
    m.headPitch = -0.45f;
    m.jaw = 0.75f;
    return m;
}

Motion breathingAccent(const Motion& base) {
    Motion m = base;
    m.jaw = 0.55f;
    return m;
}

Motion flaring() {
    Motion m = flapping();
    m.flapAmp = 0.65f;
    m.bodyPitch = -0.8f;
    m.neckPitch = 0.5f;
    m.headPitch = 0.25f;
    m.legs = 1.0f;
    m.tailCurl = -0.3f;
    return m;
}

Motion perching() {
    Motion m = hovering();
    m.jaw = 0.0f;
    m.bodyPitch = -0.5f;
    m.legs = 1.0f;
    m.flapAmp = 0.65f;
    return m;
}

Motion cruising() {
    Motion m = flapping();
    m.flapAmp = 0.55f;
    m.tailAmp = 0.14f;
    return m;
}

Motion circling() {
    Motion m = gliding();
    m.bank = 0.25f;
    m.neckYaw = 0.2f;
    return m;
}

Motion pullingUp() {
    Motion m = climbing();
    m.bodyPitch = -0.45f;
    m.flapAmp = 0.7f;
    return m;
}

Motion soaring() {
    Motion m = gliding();
    m.flapAmp = 0.15f;
    m.flapBias = 0.2f;
    return m;
}

Motion lashing() {
    Motion m = flapping();
    m.tailAmp = 0.4f;
    return m;
}

Motion shaking() {
    Motion m = flapping();
    m.lookAround = 0.3f;
    return m;
}

Motion looking() {
    Motion m = gliding();
    m.lookAround = 0.4f;
    return m;
}

Motion idleHover() {
    Motion m = hovering();
    m.jaw = 0.0f;
    m.flapAmp = 0.65f;
    return m;
}

struct ClipMotion {
    Motion from;
    Motion to;
    int32_t beats;        // wing beats over the clip
    int32_t tailWaves;    // tail and neck waves over the clip
    Motion accent;        // blended in over the accent window
    int32_t accentFirst;  // frames; accentFirst == accentLast means none
    int32_t accentLast;
    int32_t accentEase;  // frames to blend the accent in before its window and out after it
};

ClipMotion loop(const Motion& m, int32_t beats, int32_t tailWaves) {
    return ClipMotion{m, m, beats, tailWaves, m, 0, 0, 0};
}
ClipMotion change(const Motion& a, const Motion& b, int32_t beats, int32_t tailWaves) {
    return ClipMotion{a, b, beats, tailWaves, b, 0, 0, 0};
}
ClipMotion accented(const Motion& base, const Motion& accent, int32_t beats, int32_t tailWaves,
                    int32_t first, int32_t last, int32_t ease) {
    return ClipMotion{base, base, beats, tailWaves, accent, first, last, ease};
}

const std::vector<ClipMotion>& clipMotions() {
    static const std::vector<ClipMotion> motions = {
        loop(slowFlapping(), 1, 1),         // 0
        loop(flapping(), 2, 1),             // 1: powerful flapping
        loop(climbing(), 4, 2),             // 2
        loop(gliding(), 1, 1),              // 3: glide
        change(gliding(), diving(), 1, 1),  // 4
        accented(breathing(), breathingAccent(breathing()), 3, 2, 325, 430,
                 5),                                                    // 5: breathing smoke
        change(flapping(), turning(1.0f), 3, 1),                        // 6
        change(turning(1.0f), flapping(), 4, 2),                        // 7
        loop(hovering(), 10, 2),                                        // 8: hovering, breathing
        accented(flapping(), roaring(flapping()), 4, 2, 840, 885, 12),  // 9
        loop(looking(), 1, 1),                                          // 10
        loop(circling(), 1, 1),                                         // 11
        change(circling(), diving(), 1, 1),                             // 12
        change(diving(), pullingUp(), 4, 2),                            // 13
        change(pullingUp(), flapping(), 4, 2),                          // 14
        loop(soaring(), 2, 1),                                          // 15
        loop(lashing(), 3, 2),                                          // 16
        loop(shaking(), 3, 2),                                          // 17
        loop(idleHover(), 3, 1),                                        // 18
        loop(banking(1.0f), 1, 1),                                      // 19
        loop(banking(-1.0f), 1, 1),                                     // 20
        change(flapping(), flaring(), 3, 1),                            // 21
        change(flaring(), perching(), 3, 1),                            // 22
        change(perching(), cruising(), 5, 2),                           // 23
        loop(cruising(), 8, 3),                                         // 24
        change(cruising(), gliding(), 1, 1),                            // 25
        accented(gliding(), roaring(gliding()), 1, 1, 2285, 2315, 12),  // 26
        change(gliding(), flapping(), 5, 2),                            // 27
        accented(slowFlapping(), breathingAccent(slowFlapping()), 4, 2, 2465, 2555, 12),  // 28
        accented(idleHover(), roaring(idleHover()), 5, 2, 2600, 2660, 12),                // 29
        accented(gliding(), diving(), 2, 2, 2720, 2820, 24),                              // 30
        loop(slowFlapping(), 2, 1),                                                       // 31
        loop(flapping(), 2, 1),                                                           // 32
    };
    return motions;
}

float smoothstep(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return t * t * (3.0f - 2.0f * t);
}

// 1 inside [first, last], easing in over `ease` frames before it and out over as many after it
// (fewer when the clip ends sooner).
float accentWeight(int32_t frame, int32_t first, int32_t last, int32_t ease, int32_t clipLast) {
    if (first == last) return 0.0f;
    if (frame < first)
        return smoothstep(static_cast<float>(frame - (first - ease)) / static_cast<float>(ease));
    if (frame <= last) return 1.0f;
    int32_t fadeOut = clipLast - last < ease ? clipLast - last : ease;
    return 1.0f - smoothstep(static_cast<float>(frame - last) / static_cast<float>(fadeOut));
}

int32_t clipOfFrame(int32_t frame) {
    for (int32_t c = kDragonClipCount - 1; c >= 0; --c) {
        if (frame >= dragonClips[c].firstFrame && frame <= dragonClips[c].lastFrame) return c;
    }
    return -1;
}

void set(Vec3* r, int8_t joint, float x, float y, float z) { r[joint].set(x, y, z); }

// Sets a left-side joint and its mirror image: angles about y and z change sign on the right.
void setPair(Vec3* r, int8_t left, float x, float y, float z) {
    r[left].set(x, y, z);
    r[mirrorJoint(left)].set(x, -y, -z);
}

}  // namespace

void dragonPoseAt(int32_t frame, Vec3 rotations[kDragonJointCount]) {
    for (int32_t j = 0; j < kDragonJointCount; ++j) rotations[j].clear();
    int32_t clip = clipOfFrame(frame);
    if (clip < 0) return;
    const DragonClip& range = dragonClips[clip];
    const ClipMotion& cm = clipMotions()[static_cast<size_t>(clip)];
    int32_t span = range.lastFrame - range.firstFrame;
    float phase =
        span > 0 ? static_cast<float>(frame - range.firstFrame) / static_cast<float>(span) : 0.0f;
    // The cycles restart at the clip's last frame, so its pose is the first one's.
    float cyclePhase = frame == range.lastFrame ? 0.0f : phase;
    Motion m = blend(cm.from, cm.to, smoothstep(phase));
    float accent =
        accentWeight(frame, cm.accentFirst, cm.accentLast, cm.accentEase, range.lastFrame);
    if (accent > 0.0f) m = blend(m, cm.accent, accent);

    const float twoPi = 6.2831853f;
    float w = twoPi * static_cast<float>(cm.beats) * cyclePhase;
    float wave = twoPi * static_cast<float>(cm.tailWaves) * cyclePhase;
    float beat = std::sin(w);

    // Wings: the shoulder beats, elbow, wrist and finger tips follow with growing lag, so the
    // wing whips; folding sweeps the arm back, the forearm forward and the hand back along it.
    setPair(rotations, kLeftShoulder, 0.15f * m.flapAmp * std::cos(w),
            0.35f * m.fold + 0.12f * m.flapAmp * std::cos(w), m.flapBias + m.flapAmp * beat);
    setPair(rotations, kLeftElbow, 0.0f, -1.2f * m.fold, 0.3f * m.flapAmp * std::sin(w - 0.6f));
    setPair(rotations, kLeftWrist, 0.0f, 1.9f * m.fold,
            0.4f * m.flapAmp * std::sin(w - 1.2f) - 0.1f * m.fold);
    setPair(rotations, kLeftFinger1, 0.0f, 0.35f * m.fold, 0.25f * m.flapAmp * std::sin(w - 1.7f));
    setPair(rotations, kLeftFinger2, 0.0f, 0.2f * m.fold, 0.18f * m.flapAmp * std::sin(w - 1.6f));
    setPair(rotations, kLeftFinger3, 0.0f, 0.05f * m.fold, 0.1f * m.flapAmp * std::sin(w - 1.5f));

    // Body: rocks against the wing beat and banks.
    set(rotations, kRoot, m.bodyPitch + 0.05f * m.flapAmp * std::sin(w + 0.5f), 0.0f, m.bank);
    set(rotations, kChest, 0.04f * m.flapAmp * std::sin(w - 0.5f), 0.0f, 0.0f);
    // Neck: the pitch is shared over three joints, a wave runs up it, the head looks round.
    const int8_t neck[3] = {kNeck1, kNeck2, kNeck3};
    for (int i = 0; i < 3; ++i) {
        float lag = 0.7f * static_cast<float>(i);
        float pitch = m.neckPitch / 3.0f + m.neckWave * std::sin(wave - lag) -
                      0.03f * m.flapAmp * std::sin(w - lag);
        float yaw = m.neckYaw / 3.0f + m.lookAround / 3.0f * std::sin(wave - lag);
        set(rotations, neck[i], pitch, yaw, 0.0f);
    }
    set(rotations, kHead, m.headPitch - 0.5f * m.neckWave * std::sin(wave - 2.1f),
        m.lookAround * 0.3f * std::sin(wave - 2.1f), -0.6f * m.bank);
    set(rotations, kJaw, m.jaw, 0.0f, 0.0f);
    // Tail: a travelling wave from the hips to the tip, larger towards the tip.
    const int8_t tail[7] = {kHips, kTail1, kTail2, kTail3, kTail4, kTail5, kTail6};
    for (int i = 0; i < 7; ++i) {
        float lag = 0.75f * static_cast<float>(i);
        float grow = 0.4f + 0.12f * static_cast<float>(i);
        float yaw = m.tailAmp * grow * std::sin(wave - lag);
        float pitch = -m.tailCurl / 7.0f + 0.06f * m.flapAmp * std::sin(w - 1.0f - lag) -
                      0.3f * m.bodyPitch / 7.0f;
        set(rotations, tail[i], pitch, yaw, 0.0f);
    }
    // Legs tucked back in flight; hanging they swing down from hip and shoulder.
    setPair(rotations, kLeftArm, -0.9f * m.legs, 0.0f, 0.0f);
    setPair(rotations, kLeftForefoot, 0.7f * m.legs, 0.0f, 0.0f);
    setPair(rotations, kLeftThigh, -1.0f * m.legs, 0.0f, 0.0f);
    setPair(rotations, kLeftHindfoot, 0.8f * m.legs, 0.0f, 0.0f);
}

bool addDragonSkeleton(Ms3dModel& model) {
    // Keys every second frame of each range plus its last frame; a frame shared by two ranges is
    // keyed once (the two ranges agree on it).
    std::vector<int32_t> frames;
    for (const DragonClip& range : dragonClips) {
        for (int32_t f = range.firstFrame; f <= range.lastFrame; f += 2) {
            if (frames.empty() || f > frames.back()) frames.push_back(f);
        }
        if (frames.back() != range.lastFrame) frames.push_back(range.lastFrame);
    }
    std::vector<std::vector<Vec3>> poses(frames.size(), std::vector<Vec3>(kDragonJointCount));
    for (size_t k = 0; k < frames.size(); ++k) dragonPoseAt(frames[k], poses[k].data());

    model.numJoints = kDragonJointCount;
    model.joints = new (std::nothrow) Ms3dJoint[kDragonJointCount]();
    if (!model.joints) return false;
    for (int8_t j = 0; j < kDragonJointCount; ++j) {
        const DragonJoint& src = kDragonJoints[j];
        Ms3dJoint& dst = model.joints[j];
        std::strncpy(dst.name, src.name, sizeof dst.name - 1);
        if (src.parent >= 0)
            std::strncpy(dst.parentName, kDragonJoints[src.parent].name, sizeof dst.parentName - 1);
        Vec3 local = jointPosition(j);
        if (src.parent >= 0) local = local - jointPosition(src.parent);
        dst.position[0] = local.x;
        dst.position[1] = local.y;
        dst.position[2] = local.z;
        for (int i = 0; i < 3; ++i) dst.rotation[i] = src.rotation[i];

        bool moves = false;
        for (const std::vector<Vec3>& pose : poses) {
            if (pose[j].x != 0.0f || pose[j].y != 0.0f || pose[j].z != 0.0f) moves = true;
        }
        if (!moves) continue;
        dst.numKeyFramesRot = static_cast<uint16_t>(frames.size());
        dst.keyFramesRot = new (std::nothrow) Ms3dKeyframe[frames.size()]();
        if (!dst.keyFramesRot) return false;
        for (size_t k = 0; k < frames.size(); ++k) {
            dst.keyFramesRot[k].time = static_cast<float>(frames[k]) / kDragonFps;
            dst.keyFramesRot[k].value[0] = poses[k][j].x;
            dst.keyFramesRot[k].value[1] = poses[k][j].y;
            dst.keyFramesRot[k].value[2] = poses[k][j].z;
        }
    }
    model.animationFps = kDragonFps;
    model.totalFrames = kDragonTotalFrames;
    model.totalTime = static_cast<float>(kDragonTotalFrames * 1000.0 / kDragonFps);
    return true;
}

}  // namespace es
