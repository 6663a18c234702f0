#include <gtest/gtest.h>

#include <cmath>

#include "base/Random.h"
#include "base/gl.h"
#include "city/ParticlePool.h"
#include "shell/linux/OffscreenContext.h"

namespace es {
namespace {

Vec3 vec(float x, float y, float z) {
    Vec3 v;
    v.set(x, y, z);
    return v;
}

struct PoolTest : ::testing::Test {
    ParticlePool pool;

    void build(int32_t capacity, uint32_t seed) {
        rng().seed(seed);
        pool.capacity = capacity;
        ASSERT_TRUE(pool.init());
    }
};

TEST_F(PoolTest, InitFreesEverySlotAndDrawsTheThreeSpinRatesInOrder) {
    build(5, 1234);
    Random replay;
    replay.seed(1234);
    EXPECT_EQ(pool.vertices.size(), 20u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pool.spinAngle[i], 0.0f);
        EXPECT_EQ(pool.spinRate[i], static_cast<float>(replay.next() % 360 - 180)) << i;
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pool.particles[i].life, -1.0f);
        EXPECT_EQ(pool.particles[i].fade, -1.0f);
        EXPECT_EQ(pool.particles[i].position.x, 0.0f);
        EXPECT_EQ(pool.particles[i].velocity.z, 0.0f);
    }
    EXPECT_EQ(rng().state, replay.state);
}

TEST_F(PoolTest, SpawnTakesItsSevenDrawsPerParticleInOrder) {
    build(2, 99);
    Random replay;
    replay.state = rng().state;
    pool.spawn(1, vec(1, 2, 3), vec(0, 0, 1));

    const Particle& p = pool.particles[0];
    const float life = static_cast<float>((replay.next() % 100) * 0.01);
    const float size = static_cast<float>((replay.next() % 150) * 0.01 + 0.95);
    const float az = static_cast<float>((40 - replay.next() % 80) * 0.1);
    const float ay = static_cast<float>((40 - replay.next() % 80) * 0.1);
    const float ax = static_cast<float>((40 - replay.next() % 80) * 0.1);
    Vec3 velocity = vec(0, 0, 1);
    velocity.rotateEuler(ax, ay, az);
    const double t = (replay.next() % 2000) * 0.001;
    const int32_t frame = replay.next() % 3;

    EXPECT_EQ(p.life, life);
    EXPECT_EQ(p.fade, 1.0f);
    EXPECT_EQ(p.speed, 30.0f);
    EXPECT_EQ(p.size, size);
    EXPECT_EQ(p.velocity.x, velocity.x);
    EXPECT_EQ(p.velocity.y, velocity.y);
    EXPECT_EQ(p.velocity.z, velocity.z);
    const Vec3 position = vec(1, 2, 3) + velocity * t;
    EXPECT_EQ(p.position.x, position.x);
    EXPECT_EQ(p.position.y, position.y);
    EXPECT_EQ(p.position.z, position.z);
    EXPECT_EQ(p.frame, frame);
    EXPECT_GE(p.size, 0.95f);
    EXPECT_LT(p.size, 2.45f);
    EXPECT_EQ(pool.particles[1].life, -1.0f);
    EXPECT_EQ(rng().state, replay.state);
}

TEST_F(PoolTest, BurstLargerThanTheFreeSlotsStartsOnlyTheFreeOnesAndAFullPoolNone) {
    build(4, 5);
    pool.particles[1].life = 0.5f;  // taken
    Random replay;
    replay.state = rng().state;
    pool.spawn(10, vec(0, 0, 0), vec(1, 0, 0));
    for (int i = 0; i < 3 * 7; ++i) replay.next();
    EXPECT_EQ(rng().state, replay.state);
    EXPECT_EQ(pool.particles[1].life, 0.5f);
    EXPECT_EQ(pool.particles[1].fade, -1.0f);  // untouched
    for (int i : {0, 2, 3}) EXPECT_EQ(pool.particles[i].fade, 1.0f) << i;

    pool.spawn(10, vec(0, 0, 0), vec(1, 0, 0));
    EXPECT_EQ(rng().state, replay.state);  // nothing was free, nothing was drawn
}

TEST_F(PoolTest, UpdateAdvancesLiveParticlesOnlyAndFreesThoseThatRunOut) {
    build(4, 11);
    struct Case {
        float life;
        float velocityY;  // after one update of 0.1 s
    };
    // Rising starts once life drops below 0.75; life exactly 0 is still advanced (and so freed).
    const Case cases[] = {{0.8f, 0.0f}, {0.5f, 0.1f}, {0.0f, 0.1f}, {-1.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        Particle& p = pool.particles[i];
        p.life = p.fade = cases[i].life;
        p.speed = 30.0f;
        p.size = 1.0f;
        p.position = vec(0, 0, 0);
        p.velocity = vec(1, 0, 0);
    }
    Random replay;
    replay.state = rng().state;
    pool.update(0.1);
    for (int i = 0; i < 3; ++i) {
        const Particle& p = pool.particles[i];
        const float speed = static_cast<float>(30.0f - (replay.next() % 200 - 100) * 0.02 * 0.1);
        EXPECT_EQ(p.speed, speed) << i;
        EXPECT_EQ(p.velocity.y, static_cast<float>(cases[i].velocityY)) << i;
        EXPECT_EQ(p.position.x, static_cast<float>(speed * (0.1 * 1.0f))) << i;
        EXPECT_EQ(p.life, static_cast<float>(cases[i].life - 0.2)) << i;
        EXPECT_EQ(p.fade, p.life) << i;
        EXPECT_EQ(p.size, static_cast<float>(1.0f + 0.1 * 5.0)) << i;
    }
    EXPECT_LT(pool.particles[2].life, 0.0f);  // free again
    EXPECT_EQ(pool.particles[3].life, -1.0f);
    EXPECT_EQ(pool.particles[3].speed, 30.0f);
    EXPECT_EQ(rng().state, replay.state);  // one draw per live particle only
}

struct PoolDrawTest : PoolTest {
    OffscreenContext context;

    void SetUp() override {
        ASSERT_TRUE(context.create(32, 32));
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    Particle& place(int i, float life, int32_t frame, Vec3 at) {
        Particle& p = pool.particles[i];
        p.life = p.fade = life;
        p.frame = frame;
        p.size = 1.0f;
        p.position = at;
        return p;
    }
};

TEST_F(PoolDrawTest, FirstDrawAfterInitShowsNothingAndRestoresTheState) {
    build(3, 3);
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    pool.draw(0.03f, vec(0, 0, 10), vec(0, 0, 0), 0);
    unsigned char pixels[32 * 32 * 4];
    context.readPixels(pixels);
    for (unsigned char byte : pixels) ASSERT_EQ(byte, 0);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
    float colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[3], 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PoolDrawTest, ParticlesWithLifeExactlyZeroAreSkippedAndTheRestWrittenInPoolOrder) {
    build(3, 3);
    pool.spinRate[0] = pool.spinRate[1] = pool.spinRate[2] = 0.0f;
    place(0, 0.0f, 0, vec(0, 0, 0));
    place(1, 0.5f, 2, vec(1, 2, 3)).fade = 0.25f;
    // Same eye and look-at point: the billboard is the identity.
    pool.draw(0.03f, vec(5, 5, 5), vec(5, 5, 5), 0);
    const float u[4] = {0.5f, 0.5f, 0.75f, 0.75f};
    const float v[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const float x[4] = {-0.2f, -0.2f, 0.2f, 0.2f};
    const float y[4] = {-0.2f, 0.2f, 0.2f, -0.2f};
    for (int j = 0; j < 4; ++j) {
        const SpriteVertex& s = pool.vertices[j];
        EXPECT_FLOAT_EQ(s.position[0], x[j] + 1.0f) << j;
        EXPECT_FLOAT_EQ(s.position[1], y[j] + 2.0f) << j;
        EXPECT_FLOAT_EQ(s.position[2], 3.0f) << j;
        EXPECT_EQ(s.texCoord[0], u[j]) << j;
        EXPECT_EQ(s.texCoord[1], v[j]) << j;
        EXPECT_EQ(s.colour[0], 1.0f);
        EXPECT_EQ(s.colour[1], 0.25f);
        EXPECT_EQ(s.colour[2], 0.0f);
        EXPECT_EQ(s.colour[3], 0.5f);
    }
}

TEST_F(PoolDrawTest, SpinAnglesWrapIntoZeroTo360OncePerCorner) {
    build(1, 3);
    struct Case {
        float start, rate, firstCorner, final;
    };
    const Case cases[] = {
        {359.0f, 2.0f, 1.0f, 7.0f}, {0.5f, -1.0f, 359.5f, 356.5f}, {10.0f, 0.0f, 10.0f, 10.0f}};
    for (int f = 0; f < 3; ++f) {
        pool.spinAngle[f] = cases[f].start;
        pool.spinRate[f] = cases[f].rate;
    }
    for (int f = 0; f < 3; ++f) {
        place(0, 0.5f, f, vec(0, 0, 0));
        pool.spinAngle[f] = cases[f].start;
        pool.draw(1.0f, vec(0, 0, 0), vec(0, 0, 1), 0);
        EXPECT_FLOAT_EQ(pool.spinAngle[f], cases[f].final) << f;
        // Corner 0 was turned by the angle after the first advance.
        Vec3 expected = vec(-0.2f, -0.2f, 0.0f);
        expected.rotateEuler(0.0f, 0.0f, cases[f].firstCorner);
        EXPECT_FLOAT_EQ(pool.vertices[0].position[0], expected.x) << f;
        EXPECT_FLOAT_EQ(pool.vertices[0].position[1], expected.y) << f;
    }
}

TEST_F(PoolDrawTest, CameraLookingStraightDownLaysTheSpritesFlat) {
    build(1, 3);
    pool.spinRate[0] = 0.0f;
    place(0, 0.5f, 0, vec(4, 7, -2));
    pool.draw(0.03f, vec(0, 100, 0), vec(0, 0, 0), 0);
    // forward (0, -1, 0) takes up = (1, 0, 0): sprite x maps to -z and sprite y to +x.
    const float x[4] = {-0.2f, 0.2f, 0.2f, -0.2f};
    const float z[4] = {0.2f, 0.2f, -0.2f, -0.2f};
    for (int j = 0; j < 4; ++j) {
        const SpriteVertex& s = pool.vertices[j];
        EXPECT_FLOAT_EQ(s.position[0], 4.0f + x[j]) << j;
        EXPECT_FLOAT_EQ(s.position[1], 7.0f) << j;
        EXPECT_FLOAT_EQ(s.position[2], -2.0f + z[j]) << j;
    }
}

TEST_F(PoolDrawTest, LiveSmokeReachesThePixels) {
    build(1, 3);
    place(0, 0.5f, 0, vec(0, 0, -5));
    pool.particles[0].size = 10.0f;
    unsigned char white[16 * 4 * 4];
    for (unsigned char& b : white) b = 255;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    pool.draw(0.03f, vec(0, 0, 0), vec(0, 0, -5), texture);
    unsigned char pixels[32 * 32 * 4];
    context.readPixels(pixels);
    const unsigned char* centre = pixels + (16 * 32 + 16) * 4;
    EXPECT_GT(centre[0], 200);  // red fire, green at half the life
    EXPECT_LT(centre[2], 10);
    glDeleteTextures(1, &texture);
}

}  // namespace
}  // namespace es
