// Shots of whole runs on the shipped data, checked by pixel statistics rather than golden bytes:
// every frame shows something; fog hides the distance in grey while the sky dome covers it; the
// followed dragon is where the camera says it is; trails and smoke show where the trace says.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "headless/RunTrace.h"

namespace es::test {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrames = 1200;
constexpr int kShotEvery = 20;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // top row first

    const unsigned char* at(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
};

bool readPng(const std::string& path, Picture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

double luminance(const unsigned char* p) { return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]; }

bool fogGrey(const unsigned char* p) {
    return std::abs(p[0] - 26) <= 3 && std::abs(p[1] - 26) <= 3 && std::abs(p[2] - 26) <= 3;
}

// The smoke's colour is red with at most half as much green and no blue at all.
bool fiery(const unsigned char* p) { return p[2] <= 10 && p[0] >= 90 && p[1] <= 0.65 * p[0]; }

struct Stats {
    double deviation = 0.0;  // of the luminance
    size_t colours = 0;
    double fogFraction = 0.0;
    int fieryPixels = 0;
};

Stats measure(const Picture& picture) {
    Stats s;
    double sum = 0.0;
    double squares = 0.0;
    std::set<unsigned> colours;
    int fog = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            const double l = luminance(p);
            sum += l;
            squares += l * l;
            colours.insert((p[0] << 16) | (p[1] << 8) | p[2]);
            if (fogGrey(p)) ++fog;
            if (fiery(p)) ++s.fieryPixels;
        }
    }
    const double n = static_cast<double>(picture.width) * picture.height;
    s.deviation = std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
    s.colours = colours.size();
    s.fogFraction = fog / n;
    return s;
}

// Fraction of the pixels of a box on which two pictures agree within a few units per channel.
double agreeing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int same = 0;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x) {
            const unsigned char* p = a.at(x, y);
            const unsigned char* q = b.at(x, y);
            if (std::abs(p[0] - q[0]) <= 6 && std::abs(p[1] - q[1]) <= 6 &&
                std::abs(p[2] - q[2]) <= 6)
                ++same;
            ++n;
        }
    }
    return n ? static_cast<double>(same) / n : 0.0;
}

struct V {
    double x, y, z;
};
V sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V crossV(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V unit(V a) {
    const double l = std::sqrt(dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}
V vec(const Json::Value& v) { return {v[0].asDouble(), v[1].asDouble(), v[2].asDouble()}; }

// Where a point lands in the picture with the frame's camera (45 degrees, up +y), and how far in
// front of the eye it is; false when it is behind the near plane.
bool project(const Json::Value& camera, V point, double& px, double& py, double& depth) {
    const V eye = vec(camera["eye"]);
    const V forward = unit(sub(vec(camera["lookAt"]), eye));
    const V side = unit(crossV(forward, {0.0, 1.0, 0.0}));
    const V up = crossV(side, forward);
    const V d = sub(point, eye);
    depth = dot(d, forward);
    if (depth < 1.0) return false;
    const double focal = 1.0 / std::tan(22.5 * 0.017453292519943295);
    const double aspect = static_cast<double>(kWidth) / kHeight;
    const double nx = focal / aspect * dot(d, side) / depth;
    const double ny = focal * dot(d, up) / depth;
    px = (nx + 1.0) * 0.5 * kWidth;
    py = (1.0 - ny) * 0.5 * kHeight;
    return true;
}

struct ShotRun {
    HeadlessRun run;
    std::vector<Picture> shots;  // shots[k] is frame (k + 1) * kShotEvery

    const Json::Value& frameOf(size_t k) const { return run.frames[(k + 1) * kShotEvery]; }
};

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* configs[3][2] = {{"fog", "on"}, {"fog", "off"}, {"sky", "off"}};
        std::vector<HeadlessRun*> all;
        for (int i = 0; i < 3; ++i) {
            runs[i].run.args = {"--seed",         "42",
                                "--fixed-dt",     "0.0311",
                                "--frames",       std::to_string(kFrames),
                                "--size",         "320x240",
                                "--data",         shippedData(),
                                "--dragons",      "6",
                                "--trails",       configs[i][1],
                                "--trail-length", "120",
                                "--background",   configs[i][0],
                                "--shot-every",   std::to_string(kShotEvery)};
            runs[i].run.shots = true;
            all.push_back(&runs[i].run);
        }
        runAll(all);
        for (ShotRun& r : runs) {
            for (int frame = kShotEvery; frame <= kFrames; frame += kShotEvery) {
                Picture p;
                if (!readPng(r.run.shotPath(frame), p)) break;
                r.shots.push_back(std::move(p));
            }
        }
    }

    static void TearDownTestSuite() {
        for (ShotRun& r : runs) removeFolder(r.run);
    }

    void SetUp() override {
        for (const ShotRun& r : runs) {
            ASSERT_EQ(r.run.exitCode, 0) << "see " << r.run.folder << "/output.txt";
            ASSERT_EQ(r.shots.size(), static_cast<size_t>(kFrames / kShotEvery));
            ASSERT_EQ(r.shots[0].width, kWidth);
            ASSERT_EQ(r.shots[0].height, kHeight);
        }
    }

    static ShotRun runs[3];  // fog with trails, fog without, sky without
    static ShotRun& fogTrails() { return runs[0]; }
    static ShotRun& fog() { return runs[1]; }
    static ShotRun& sky() { return runs[2]; }
};

ShotRun RenderTest::runs[3];

TEST_F(RenderTest, EveryShotShowsSomething) {
    for (const ShotRun& r : runs) {
        for (size_t k = 0; k < r.shots.size(); ++k) {
            const Stats s = measure(r.shots[k]);
            EXPECT_GT(s.deviation, 3.0) << r.run.folder << " frame " << (k + 1) * kShotEvery;
            EXPECT_GT(s.colours, 200u) << r.run.folder << " frame " << (k + 1) * kShotEvery;
            EXPECT_LT(s.fogFraction, 0.99) << r.run.folder << " frame " << (k + 1) * kShotEvery;
        }
    }
}

TEST_F(RenderTest, FogHidesTheDistanceAndTheSkyCoversIt) {
    double fogGreyInFog = 0.0;
    double fogGreyInSky = 0.0;
    for (size_t k = 0; k < fog().shots.size(); ++k) {
        fogGreyInFog += measure(fog().shots[k]).fogFraction;
        fogGreyInSky += measure(sky().shots[k]).fogFraction;
    }
    fogGreyInFog /= fog().shots.size();
    fogGreyInSky /= sky().shots.size();
    EXPECT_GT(fogGreyInFog, 0.2);
    EXPECT_LT(fogGreyInSky, 0.02);
}

TEST_F(RenderTest, TheCityStandsUnderTheSky) {
    // Looking level or down from below the rooftops' band, the lower half of the picture is the
    // city: streets and buildings, not the sky's smooth gradient.
    int looked = 0;
    int city = 0;
    for (size_t k = 0; k < sky().shots.size(); ++k) {
        const Json::Value& camera = sky().frameOf(k)["camera"];
        if (camera["lookAt"][1].asDouble() > camera["eye"][1].asDouble()) continue;
        ++looked;
        const Picture& p = sky().shots[k];
        Picture lower;
        lower.width = p.width;
        lower.height = p.height / 2;
        lower.rgb.assign(p.rgb.begin() + p.rgb.size() / 2, p.rgb.end());
        if (measure(lower).deviation > 12.0) ++city;
    }
    ASSERT_GT(looked, 5);
    EXPECT_GE(city * 10, looked * 8) << city << " of " << looked;
}

TEST_F(RenderTest, TheFollowedDragonIsWhereTheCameraSaysInFogAndSky) {
    // Closer than the fog's start (50) the dragon looks the same in fog and sky, while the distance
    // behind it does not: around where the trace puts the followed dragon, more pixels agree
    // between the two runs than over the whole picture, on average twice as many.
    int seen = 0;
    double ratios = 0.0;
    for (size_t k = 0; k < fog().shots.size(); ++k) {
        const Json::Value& frame = fog().frameOf(k);
        const int mode = frame["camera"]["mode"].asInt();
        if (mode != 1 && mode != 2) continue;  // head-on and orbit look straight at the dragon
        const Json::Value& dragon = frame["dragons"][frame["camera"]["dragon"].asInt()];
        double x = 0.0, y = 0.0, depth = 0.0;
        if (!project(frame["camera"], vec(dragon["position"]), x, y, depth) || depth > 45.0)
            continue;
        const double half = 3.0 / depth * kHeight / (2.0 * std::tan(22.5 * 0.017453292519943295));
        if (x < half || y < half || x > kWidth - half || y > kHeight - half) continue;
        ++seen;
        const Picture& a = fog().shots[k];
        const Picture& b = sky().shots[k];
        const double nearDragon =
            agreeing(a, b, static_cast<int>(x - half), static_cast<int>(y - half),
                     static_cast<int>(x + half), static_cast<int>(y + half));
        const double everywhere = agreeing(a, b, 0, 0, kWidth, kHeight);
        EXPECT_GT(nearDragon, 0.1) << "frame " << (k + 1) * kShotEvery;
        EXPECT_GT(nearDragon, 1.15 * everywhere) << "frame " << (k + 1) * kShotEvery;
        ratios += nearDragon / std::max(everywhere, 0.01);
    }
    ASSERT_GT(seen, 5);
    EXPECT_GT(ratios / seen, 2.0);
}

TEST_F(RenderTest, TrailsAreRedRibbonsAndOnlyTrails) {
    // With the same seed the two fog runs move alike: what differs is the trails.
    int withTrail = 0;
    for (size_t k = 0; k < fog().shots.size(); ++k) {
        const Picture& on = fogTrails().shots[k];
        const Picture& off = fog().shots[k];
        int differing = 0;
        double redness = 0.0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const unsigned char* p = on.at(x, y);
                const unsigned char* q = off.at(x, y);
                if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) {
                    ++differing;
                    redness += (p[0] - q[0]) - std::max(p[1] - q[1], p[2] - q[2]);
                }
            }
        }
        if (differing > 20) {
            ++withTrail;
            EXPECT_GT(redness / differing, 10.0) << "frame " << (k + 1) * kShotEvery;
        }
    }
    EXPECT_GE(withTrail, 10);
}

TEST_F(RenderTest, SmokeShowsWhenTheFollowedDragonBreathes) {
    int breathing = 0;
    int smoky = 0;
    for (const ShotRun* r : {&fog(), &sky()}) {
        for (size_t k = 0; k < r->shots.size(); ++k) {
            const Json::Value& frame = r->frameOf(k);
            const int particles = frame["particles"].asInt();
            const int fieryPixels = measure(r->shots[k]).fieryPixels;
            if (particles == 0) {
                EXPECT_LE(fieryPixels, 5) << r->run.folder << " frame " << (k + 1) * kShotEvery;
                continue;
            }
            const int mode = frame["camera"]["mode"].asInt();
            const Json::Value& dragon = frame["dragons"][frame["camera"]["dragon"].asInt()];
            if ((mode == 1 || mode == 2) && dragon["state"].asInt() >= 2 && particles > 100) {
                ++breathing;
                if (fieryPixels >= 20) ++smoky;
            }
        }
    }
    ASSERT_GT(breathing, 3);
    EXPECT_GE(smoky * 10, breathing * 6) << smoky << " of " << breathing;
}

// Whether every channel of c lies within the 3x3 neighbourhood of (x, y) in p, give or take slack.
bool withinNeighbourhood(const Picture& p, int x, int y, const unsigned char* c, int slack) {
    for (int k = 0; k < 3; ++k) {
        int low = 255;
        int high = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int v = p.at(x + dx, y + dy)[k];
                low = std::min(low, v);
                high = std::max(high, v);
            }
        if (c[k] + slack < low || c[k] > high + slack) return false;
    }
    return true;
}

// The largest difference of any channel between (x, y) and its 3x3 neighbourhood.
int contrast(const Picture& p, int x, int y) {
    int most = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            for (int k = 0; k < 3; ++k)
                most = std::max(most, std::abs(p.at(x + dx, y + dy)[k] - p.at(x, y)[k]));
    return most;
}

// Multisampling smooths the edges and nothing else: the same frame drawn with 4 samples per pixel
// and with none differs only where the single-sampled picture has an edge, and there the
// multisampled pixel is a blend, within the colours of the edge's own neighbourhood.
TEST(Multisample, FourSamplesBlendTheEdgesAndLeaveTheRest) {
    constexpr int kFrame = 120;
    HeadlessRun runs[2];
    const char* samples[2] = {"0", "4"};
    for (int i = 0; i < 2; ++i) {
        runs[i].args = {"--seed",       "42",
                        "--fixed-dt",   "0.0311",
                        "--frames",     std::to_string(kFrame),
                        "--size",       "320x240",
                        "--samples",    samples[i],
                        "--dragons",    "6",
                        "--shot-every", std::to_string(kFrame)};
        runs[i].shots = true;
    }
    runAll({&runs[0], &runs[1]});
    ASSERT_EQ(runs[0].exitCode, 0);
    ASSERT_EQ(runs[1].exitCode, 0);
    // The trace does not depend on how the frame is drawn.
    ASSERT_EQ(runs[0].frames.size(), runs[1].frames.size());
    EXPECT_EQ(runs[0].frames.back(), runs[1].frames.back());

    Picture plain;
    Picture smooth;
    ASSERT_TRUE(readPng(runs[0].shotPath(kFrame), plain));
    ASSERT_TRUE(readPng(runs[1].shotPath(kFrame), smooth));
    ASSERT_EQ(plain.width, smooth.width);
    int differing = 0;
    int onEdges = 0;
    int blends = 0;
    for (int y = 1; y + 1 < plain.height; ++y) {
        for (int x = 1; x + 1 < plain.width; ++x) {
            if (std::memcmp(plain.at(x, y), smooth.at(x, y), 3) == 0) continue;
            ++differing;
            if (contrast(plain, x, y) >= 24) ++onEdges;
            if (withinNeighbourhood(plain, x, y, smooth.at(x, y), 4)) ++blends;
        }
    }
    // Some hundreds of edge pixels in a 320x240 view of the city and six dragons.
    EXPECT_GT(differing, 200);
    EXPECT_LT(differing, plain.width * plain.height / 10) << "more than the edges changed";
    EXPECT_GT(onEdges, differing * 2 / 3) << "changed pixels away from any edge";
    EXPECT_GT(blends, differing * 3 / 4) << "changed pixels that are no blend of their edge";
    removeFolder(runs[0]);
    removeFolder(runs[1]);
}

}  // namespace
}  // namespace es::test
