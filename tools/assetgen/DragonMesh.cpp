#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "assetgen/Dragon.h"
#include "assetgen/DragonRig.h"
#include "assets/Ms3dModel.h"

namespace es {

namespace {

using namespace dragon_atlas;

constexpr uint8_t kSkinSmooth = 1;
constexpr uint8_t kHeadSmooth = 2;
constexpr uint8_t kJawSmooth = 3;
constexpr uint8_t kHornSmooth = 4;
constexpr uint8_t kMembraneTop = 5;
constexpr uint8_t kMembraneBottom = 6;
constexpr uint8_t kSpikeFront = 0;  // flat

double dot(Vec3 a, Vec3 b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
           static_cast<double>(a.z) * b.z;
}

// A ring frame round a direction: axisY is `up` made square to it, axisX completes a right-handed
// frame so that the loft's faces point outwards.
void frameAround(Vec3 tangent, Vec3 up, Ring& ring) {
    Vec3 t = normalize(tangent);
    Vec3 y = up - t * dot(up, t);
    if (length(y) < 1e-6) y = vec3(0, 0, 1) - t * dot(vec3(0, 0, 1), t);
    ring.axisY = normalize(y);
    ring.axisX = cross(ring.axisY, t);
}

// Uniform Catmull-Rom curve through control points.
Vec3 catmullRom(const std::vector<Vec3>& p, float u) {
    int n = static_cast<int>(p.size());
    int i = std::min(n - 2, std::max(0, static_cast<int>(std::floor(u))));
    float t = u - static_cast<float>(i);
    Vec3 p0 = p[std::max(0, i - 1)], p1 = p[i], p2 = p[i + 1], p3 = p[std::min(n - 1, i + 2)];
    float t2 = t * t, t3 = t2 * t;
    auto c = [&](float a, float b, float cc, float d) {
        return 0.5f * (2.0f * b + (-a + cc) * t + (2.0f * a - 5.0f * b + 4.0f * cc - d) * t2 +
                       (-a + 3.0f * b - 3.0f * cc + d) * t3);
    };
    return vec3(c(p0.x, p1.x, p2.x, p3.x), c(p0.y, p1.y, p2.y, p3.y), c(p0.z, p1.z, p2.z, p3.z));
}

float piecewise(const std::vector<std::pair<float, float>>& table, float x) {
    if (x <= table.front().first) return table.front().second;
    for (size_t i = 1; i < table.size(); ++i) {
        if (x <= table[i].first) {
            float f = (x - table[i - 1].first) / (table[i].first - table[i - 1].first);
            return table[i - 1].second + (table[i].second - table[i - 1].second) * f;
        }
    }
    return table.back().second;
}

// The joint that carries the body at a point of the spine: the nearer-the-root end of the bone
// the point lies on.
int8_t spineBone(float z) {
    if (z <= -25.0f) return kTail6;
    if (z <= -22.0f) return kTail5;
    if (z <= -18.5f) return kTail4;
    if (z <= -15.0f) return kTail3;
    if (z <= -11.5f) return kTail2;
    if (z <= -8.0f) return kTail1;
    if (z <= -4.5f) return kHips;
    if (z <= 4.5f) return kRoot;
    if (z <= 8.0f) return kChest;
    if (z <= 10.5f) return kNeck1;
    if (z <= 12.8f) return kNeck2;
    return kNeck3;
}

// A straight or curved tube along `path`, radius from `r0` to `r1`, closed by a tip.
void tube(MeshBuilder& mb, const std::vector<Vec3>& path, float r0, float r1,
          const std::vector<int8_t>& bones, const UvRect& rect, Vec3 up, int32_t segments,
          bool tipped, uint8_t smoothing) {
    std::vector<Ring> rings;
    size_t count = tipped ? path.size() - 1 : path.size();
    for (size_t i = 0; i < count; ++i) {
        Ring ring;
        ring.centre = path[i];
        Vec3 tangent = i + 1 < path.size() ? path[i + 1] - path[i] : path[i] - path[i - 1];
        frameAround(tangent, up, ring);
        float f = static_cast<float>(i) / static_cast<float>(path.size() - 1);
        ring.rx = ring.ry = r0 + (r1 - r0) * f;
        ring.bone = bones[i];
        ring.v = f;
        rings.push_back(ring);
    }
    Vec3 tip = path.back();
    mb.loft(rings, segments, rect, smoothing, nullptr, 0, tipped ? &tip : nullptr, bones.back());
}

void sphere(MeshBuilder& mb, Vec3 centre, float radius, int8_t bone, const UvRect& rect) {
    std::vector<Ring> rings;
    const int kBands = 6;
    for (int i = 1; i < kBands; ++i) {
        float phi = static_cast<float>(M_PI) * (static_cast<float>(i) / kBands - 0.5f);
        Ring ring;
        ring.centre = centre + vec3(0, radius * std::sin(phi), 0);
        ring.axisX = vec3(0, 0, 1);
        ring.axisY = vec3(1, 0, 0);
        ring.rx = ring.ry = radius * std::cos(phi);
        ring.bone = bone;
        ring.v = static_cast<float>(i) / kBands;
        rings.push_back(ring);
    }
    Vec3 bottom = centre + vec3(0, -radius, 0), top = centre + vec3(0, radius, 0);
    mb.loft(rings, 10, rect, kHeadSmooth + 10, &bottom, bone, &top, bone);
}

// The body from the tail tip to the head, with dorsal spikes along its back.
void addBody(MeshBuilder& mb) {
    const std::vector<Vec3> spine = {
        vec3(0, 1.3f, -27.5f), vec3(0, 1.0f, -25.0f), vec3(0, 0.8f, -22.0f), vec3(0, 0.6f, -18.5f),
        vec3(0, 0.4f, -15.0f), vec3(0, 0.2f, -11.5f), vec3(0, 0.0f, -8.0f),  vec3(0, 0.0f, -4.5f),
        vec3(0, 0.1f, 0.0f),   vec3(0, 0.3f, 4.5f),   vec3(0, 1.2f, 8.0f),   vec3(0, 2.8f, 10.5f),
        vec3(0, 4.6f, 12.8f),  vec3(0, 5.8f, 14.6f)};
    const std::vector<std::pair<float, float>> radius = {
        {-27.5f, 0.1f}, {-25.0f, 0.35f}, {-22.0f, 0.55f}, {-18.5f, 0.75f},
        {-15.0f, 1.0f}, {-11.5f, 1.35f}, {-8.0f, 2.0f},   {-4.5f, 2.9f},
        {-1.0f, 3.5f},  {2.5f, 3.7f},    {5.0f, 3.1f},    {7.0f, 2.1f},
        {8.5f, 1.5f},   {10.5f, 1.3f},   {12.8f, 1.2f},   {14.6f, 1.3f}};
    // Arc length table of the spine curve.
    const int kSamples = 600;
    float last = static_cast<float>(spine.size() - 1);
    std::vector<Vec3> points;
    std::vector<float> arc;
    for (int i = 0; i <= kSamples; ++i) {
        Vec3 p = catmullRom(spine, last * static_cast<float>(i) / kSamples);
        arc.push_back(points.empty() ? 0.0f
                                     : arc.back() + static_cast<float>(length(p - points.back())));
        points.push_back(p);
    }
    float total = arc.back();
    const float kStep = 0.75f;
    std::vector<Ring> rings;
    std::vector<Vec3> tops;
    size_t sample = 0;
    for (float s = 0.9f; s < total - 0.05f; s += kStep) {
        while (sample + 1 < points.size() && arc[sample + 1] < s) ++sample;
        Vec3 p = points[sample];
        Vec3 tangent =
            points[std::min(points.size() - 1, sample + 1)] - points[sample > 0 ? sample - 1 : 0];
        Ring ring;
        ring.centre = p;
        frameAround(tangent, vec3(0, 1, 0), ring);
        ring.rx = piecewise(radius, p.z);
        ring.ry = ring.rx * 0.92f;
        ring.flatten = p.z > -10.0f && p.z < 8.0f ? 0.22f : 0.1f;
        ring.bone = spineBone(p.z);
        ring.v = 1.0f - s / total;
        rings.push_back(ring);
        tops.push_back(ring.centre + ring.axisY * (ring.ry - 0.05f));
    }
    Vec3 tailTip = spine.front();
    mb.loft(rings, 16, kBodyRect, kSkinSmooth, &tailTip, kTail6, nullptr, 0);

    // Spikes: thin fins on the back, tallest over the shoulders, both faces drawn.
    for (size_t i = 2; i + 2 < rings.size(); i += 2) {
        float z = rings[i].centre.z;
        if (z > 12.0f) break;
        float height = z > 0.0f ? 0.9f - z * 0.05f : 0.9f + z * 0.028f;
        if (height < 0.2f) continue;
        Vec3 a = tops[i], b = tops[i + 1];
        Vec3 apex = lerp(a, b, 0.2f) + rings[i].axisY * height - normalize(b - a) * (height * 0.6f);
        int8_t bone = rings[i].bone;
        uint16_t ia = mb.vertex(a, bone), ib = mb.vertex(b, bone), ic = mb.vertex(apex, bone);
        Uv ua = kHornRect.at(0.2f, 0.0f), ub = kHornRect.at(0.8f, 0.0f),
           uc = kHornRect.at(0.5f, 1.0f);
        mb.triangle(ia, ib, ic, ua, ub, uc, kSpikeFront);
        mb.triangle(ia, ic, ib, ua, uc, ub, kSpikeFront);
    }
}

void addHead(MeshBuilder& mb) {
    struct Section {
        float z, y, rx, ry, flatten;
    };
    const Section head[] = {{13.8f, 6.1f, 1.35f, 1.45f, 0.0f},  {14.8f, 6.3f, 1.65f, 1.6f, 0.3f},
                            {15.8f, 6.45f, 1.75f, 1.55f, 0.5f}, {16.8f, 6.35f, 1.6f, 1.35f, 0.6f},
                            {17.8f, 6.05f, 1.25f, 1.05f, 0.6f}, {18.8f, 5.85f, 1.1f, 0.88f, 0.6f},
                            {19.8f, 5.7f, 1.05f, 0.78f, 0.62f}, {20.8f, 5.6f, 1.0f, 0.68f, 0.62f},
                            {21.7f, 5.5f, 0.85f, 0.52f, 0.6f}};
    std::vector<Ring> rings;
    int n = static_cast<int>(sizeof head / sizeof head[0]);
    for (int i = 0; i < n; ++i) {
        Ring ring;
        ring.centre = vec3(0, head[i].y, head[i].z);
        ring.rx = head[i].rx;
        ring.ry = head[i].ry;
        ring.flatten = head[i].flatten;
        ring.bone = kHead;
        ring.v = static_cast<float>(i) / static_cast<float>(n) * 0.55f;
        rings.push_back(ring);
    }
    Vec3 snout = vec3(0, 5.42f, 22.4f);
    mb.loft(rings, 14, kHeadRect, kHeadSmooth, nullptr, 0, &snout, kHead);

    // Lower jaw, hinged at the jaw joint; its flat top closes under the upper jaw.
    const Section jaw[] = {{15.2f, 5.45f, 1.25f, 0.75f, 0.7f}, {16.5f, 5.35f, 1.2f, 0.7f, 0.7f},
                           {18.0f, 5.15f, 1.0f, 0.6f, 0.7f},   {19.5f, 5.05f, 0.95f, 0.5f, 0.7f},
                           {20.8f, 5.0f, 0.85f, 0.42f, 0.7f},  {21.6f, 5.02f, 0.7f, 0.32f, 0.7f}};
    rings.clear();
    n = static_cast<int>(sizeof jaw / sizeof jaw[0]);
    for (int i = 0; i < n; ++i) {
        Ring ring;
        ring.centre = vec3(0, jaw[i].y, jaw[i].z);
        // Upside down, so that the flattened half is the top.
        ring.axisX = vec3(-1, 0, 0);
        ring.axisY = vec3(0, -1, 0);
        ring.rx = jaw[i].rx;
        ring.ry = jaw[i].ry;
        ring.flatten = jaw[i].flatten;
        ring.bone = kJaw;
        ring.v = 0.6f + static_cast<float>(i) / static_cast<float>(n) * 0.4f;
        rings.push_back(ring);
    }
    Vec3 chin = vec3(0, 5.05f, 22.3f);
    Vec3 back = vec3(0, 5.3f, 14.6f);
    mb.loft(rings, 12, kHeadRect, kJawSmooth, &back, kJaw, &chin, kJaw);

    for (float side : {1.0f, -1.0f}) {
        sphere(mb, vec3(1.28f * side, 6.85f, 16.7f), 0.34f, kHead, kEyeRect);
        // Horns sweep back and up from behind the eyes.
        std::vector<Vec3> horn;
        for (int i = 0; i <= 5; ++i) {
            float f = static_cast<float>(i) / 5.0f;
            horn.push_back(
                vec3(side * (0.9f + 0.9f * f), 7.2f + 1.6f * f - 0.5f * f * f, 15.3f - 3.6f * f));
        }
        tube(mb, horn, 0.5f, 0.05f, std::vector<int8_t>(horn.size(), kHead), kHornRect,
             vec3(0, 0, 1), 8, true, kHornSmooth);
        // Teeth along the edge of the upper jaw.
        for (int i = 0; i < 4; ++i) {
            float z = 18.2f + 1.0f * static_cast<float>(i);
            float x = side * (0.86f - 0.04f * static_cast<float>(i));
            float y = 5.62f - 0.08f * static_cast<float>(i);
            tube(mb, {vec3(x, y + 0.1f, z), vec3(x, y - 0.35f, z + 0.05f)}, 0.12f, 0.0f,
                 {kHead, kHead}, kHornRect, vec3(0, 0, 1), 5, true, kHornSmooth);
        }
    }
}

// A leg from its upper joint through the knee to the foot, with three claws.
void addLeg(MeshBuilder& mb, int8_t upper, int8_t lower, Vec3 foot, float r0, float r1,
            float side) {
    Vec3 hip = jointPosition(upper), knee = jointPosition(lower);
    Vec3 inside = hip + vec3(-0.6f * side, 0.8f, 0);
    tube(mb, {inside, hip, lerp(hip, knee, 0.5f), knee}, r0, r1 * 1.1f,
         {upper, upper, upper, upper}, kLimbRect, vec3(0, 0, 1), 8, false, kSkinSmooth + 20);
    tube(mb, {knee, lerp(knee, foot, 0.5f), foot}, r1 * 1.05f, r1 * 0.8f, {lower, lower, lower},
         kLimbRect, vec3(0, 0, 1), 8, false, kSkinSmooth + 20);
    Vec3 dir = normalize(foot - knee);
    for (int c = -1; c <= 1; ++c) {
        Vec3 base = foot + vec3(0.25f * static_cast<float>(c), 0, 0);
        Vec3 tip = base + dir * 0.9f + vec3(0.15f * static_cast<float>(c), -0.45f, 0);
        tube(mb, {base, lerp(base, tip, 0.5f) + vec3(0, 0.05f, 0), tip}, 0.16f, 0.0f,
             {lower, lower, lower}, kHornRect, vec3(0, 1, 0), 6, true, kHornSmooth);
    }
}

struct WingSpoke {
    Vec3 root;
    Vec3 tip;
    int8_t rootBone;  // joint of the spoke's inner end
    int8_t tipBone;   // joint of the spoke's outer part
};

// One wing (side +1 the left, -1 the right): arm and finger bones, the claw on the wrist and the
// membrane spanned between the fingers and back to the flank, drawn from both sides.
void addWing(MeshBuilder& mb, float side) {
    auto m = [&](Vec3 p) { return vec3(p.x * side, p.y, p.z); };
    auto b = [&](int8_t joint) { return side > 0 ? joint : mirrorJoint(joint); };
    Vec3 s = jointPosition(kLeftShoulder), e = jointPosition(kLeftElbow),
         w = jointPosition(kLeftWrist);
    const Vec3 tips[3] = {vec3(40.0f, 3.0f, -3.0f), vec3(33.0f, 2.2f, -12.0f),
                          vec3(23.0f, 1.6f, -15.5f)};
    const Vec3 elbowTrail = vec3(13.0f, 1.8f, -11.5f);
    const Vec3 flank = vec3(2.2f, 0.8f, -6.5f);

    // Bones: the arm from inside the body to the wrist, then each finger.
    tube(mb, {m(s - vec3(1.8f, 0.3f, 0)), m(s), m(lerp(s, e, 0.5f)), m(e)}, 0.8f, 0.5f,
         {b(kLeftShoulder), b(kLeftShoulder), b(kLeftShoulder), b(kLeftElbow)}, kLimbRect,
         vec3(0, 1, 0), 8, false, kSkinSmooth + 30);
    tube(mb, {m(e), m(lerp(e, w, 0.5f)), m(w)}, 0.5f, 0.38f,
         {b(kLeftElbow), b(kLeftElbow), b(kLeftWrist)}, kLimbRect, vec3(0, 1, 0), 8, false,
         kSkinSmooth + 30);
    for (int f = 0; f < 3; ++f) {
        int8_t bone = b(static_cast<int8_t>(kLeftFinger1 + f));
        std::vector<Vec3> path;
        std::vector<int8_t> bones;
        for (int i = 0; i <= 4; ++i) {
            path.push_back(m(lerp(w, tips[f], static_cast<float>(i) / 4.0f)));
            bones.push_back(i == 0 ? b(kLeftWrist) : bone);
        }
        tube(mb, path, 0.34f, 0.02f, bones, kLimbRect, vec3(0, 1, 0), 6, true, kSkinSmooth + 30);
    }
    Vec3 clawBase = w + vec3(0.2f, 0.1f, 0.3f);
    Vec3 clawTip = w + vec3(0.9f, 0.6f, 2.2f);
    tube(mb, {m(clawBase), m(lerp(clawBase, clawTip, 0.5f) + vec3(0, 0.2f, 0)), m(clawTip)}, 0.28f,
         0.0f, {b(kLeftWrist), b(kLeftWrist), b(kLeftWrist)}, kHornRect, vec3(0, 1, 0), 6, true,
         kHornSmooth);

    // Membrane: panels between consecutive spokes, one grid, the trailing edge scalloped between
    // the spoke tips. Columns on a panel border are shared by both panels.
    const WingSpoke spokes[5] = {
        {w, tips[0], kLeftWrist, kLeftFinger1},
        {w, tips[1], kLeftWrist, kLeftFinger2},
        {w, tips[2], kLeftWrist, kLeftFinger3},
        {e, elbowTrail, kLeftElbow, kLeftElbow},
        {s + vec3(-0.4f, -0.6f, -1.0f), flank, kLeftShoulder, kRoot},
    };
    const int kColumns = 6, kRows = 7;
    mb.mirrored = side < 0;
    std::map<std::tuple<float, float, float, int>, uint16_t> shared;
    auto vertexAt = [&](Vec3 p, int8_t bone) {
        auto key = std::make_tuple(p.x, p.y, p.z, static_cast<int>(bone));
        auto found = shared.find(key);
        if (found != shared.end()) return found->second;
        uint16_t index = mb.vertex(p, bone);
        shared[key] = index;
        return index;
    };
    int totalColumns = 4 * kColumns;
    std::vector<uint16_t> grid((totalColumns + 1) * (kRows + 1));
    std::vector<Uv> uvs(grid.size());
    for (int column = 0; column <= totalColumns; ++column) {
        int panel = std::min(3, column / kColumns);
        float u = static_cast<float>(column - panel * kColumns) / kColumns;
        const WingSpoke& a = spokes[panel];
        const WingSpoke& c = spokes[panel + 1];
        for (int row = 0; row <= kRows; ++row) {
            float v = static_cast<float>(row) / kRows;
            Vec3 inner = lerp(a.root, c.root, u);
            Vec3 outer = lerp(a.tip, c.tip, u);
            float sag = (panel < 3 ? 0.16f : 0.1f) * std::sin(static_cast<float>(M_PI) * u);
            outer = lerp(outer, inner, sag);
            Vec3 p = lerp(inner, outer, v);
            // A little billow below the bones.
            p.y -= 0.5f * std::sin(static_cast<float>(M_PI) * v) *
                   std::sin(static_cast<float>(M_PI) * u) * (panel < 3 ? 1.0f : 0.6f);
            int8_t bone;
            if (v < 0.12f) {
                bone = u < 0.5f ? a.rootBone : c.rootBone;
            } else if (panel == 3 && u > 0.75f) {
                bone = c.tipBone;  // the flank
            } else {
                bone = u < 0.5f ? a.tipBone : c.tipBone;
            }
            if (row == 0 && panel < 2) bone = kLeftWrist;
            size_t index = static_cast<size_t>(row) * (totalColumns + 1) + column;
            grid[index] = vertexAt(m(p), b(bone));
            uvs[index] =
                kWingRect.at(std::min(1.0f, std::max(0.0f, std::fabs(p.x) / kWingSpanX)),
                             std::min(1.0f, std::max(0.0f, (kWingFrontZ - p.z) / kWingDepthZ)));
        }
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < totalColumns; ++column) {
            size_t i00 = static_cast<size_t>(row) * (totalColumns + 1) + column;
            size_t i10 = i00 + 1, i01 = i00 + (totalColumns + 1), i11 = i01 + 1;
            // Seen from above (the top face): rows run outwards, columns backwards.
            mb.twoSidedQuad(grid[i00], grid[i01], grid[i11], grid[i10], uvs[i00], uvs[i01],
                            uvs[i11], uvs[i10], kMembraneTop, kMembraneBottom);
        }
    }
    mb.mirrored = false;
}

}  // namespace

bool buildDragonModel(Ms3dModel& model) {
    MeshBuilder mb;
    const char* skins[4] = {"crimson", "emerald", "obsidian", "gold"};
    for (const char* skin : skins) {
        ModelMaterial material;
        material.name = skin;
        material.ambient = Colour{0.35f, 0.35f, 0.35f};
        material.diffuse = Colour{0.9f, 0.9f, 0.9f};
        material.specular = Colour{0.25f, 0.25f, 0.25f};
        material.shininess = 24.0f;
        mb.materials.push_back(material);
    }
    mb.beginGroup("body", 0);
    addBody(mb);
    mb.beginGroup("head", 0);
    addHead(mb);
    mb.beginGroup("legs", 0);
    for (float side : {1.0f, -1.0f}) {
        auto b = [&](int8_t joint) { return side > 0 ? joint : mirrorJoint(joint); };
        Vec3 fore = jointPosition(kLeftForefoot) + vec3(0.1f, -0.2f, -2.6f);
        Vec3 hind = jointPosition(kLeftHindfoot) + vec3(-0.1f, 0.4f, -3.0f);
        fore.x *= side;
        hind.x *= side;
        addLeg(mb, b(kLeftArm), b(kLeftForefoot), fore, 0.75f, 0.45f, side);
        addLeg(mb, b(kLeftThigh), b(kLeftHindfoot), hind, 1.05f, 0.55f, side);
    }
    mb.beginGroup("wings", 0);
    addWing(mb, 1.0f);
    addWing(mb, -1.0f);
    mb.computeNormals();
    return mb.toModel(model) && addDragonSkeleton(model);
}

}  // namespace es
