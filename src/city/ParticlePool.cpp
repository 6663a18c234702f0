#include "city/ParticlePool.h"

#include <new>

#include "base/math/Matrix4.h"
#include "base/Random.h"
#include "base/gl.h"

namespace es {

namespace {

constexpr int32_t kCorners = 4;

// The quad template: corner offsets in the sprite's own plane and texture coordinates within one
// frame of the strip (each frame is a quarter of its width).
const float kCornerOffset[kCorners][2] = {
    {-0.2f, -0.2f}, {-0.2f, 0.2f}, {0.2f, 0.2f}, {0.2f, -0.2f}};
const float kCornerTexCoord[kCorners][2] = {
    {0.0f, 0.0f}, {0.0f, 1.0f}, {0.25f, 1.0f}, {0.25f, 0.0f}};

// Rotation that turns the sprite plane to face along eye -> lookAt, with no translation.
Matrix4 billboard(Vec3 eye, Vec3 lookAt) {
    Vec3 forward = subtract(lookAt, eye);
    if (forward.x == 0.0f && forward.y == 0.0f && forward.z == 0.0f) forward.set(0.0f, 0.0f, 1.0f);
    forward = normalize(forward);
    Vec3 up;
    up.set(0.0f, 1.0f, 0.0f);
    if (forward.x == 0.0f && forward.z == 0.0f) up.set(-forward.y, 0.0f, 0.0f);
    const Vec3 right = normalize(cross(up, forward));
    const Vec3 down = normalize(cross(right, forward));
    Matrix4 m;
    m.m[0] = right.x;
    m.m[1] = right.y;
    m.m[2] = right.z;
    m.m[4] = -down.x;
    m.m[5] = -down.y;
    m.m[6] = -down.z;
    m.m[8] = forward.x;
    m.m[9] = forward.y;
    m.m[10] = forward.z;
    return m;
}

}  // namespace

bool ParticlePool::init() {
    release();
    if (capacity < 0) return false;
    if (!vertices.allocate(static_cast<size_t>(capacity) * kCorners)) return false;
    if (!particles.allocate(capacity)) return false;
    for (int32_t i = 0; i < kSmokeFrames; ++i) spinAngle[i] = 0.0f;
    for (int32_t i = 0; i < kSmokeFrames; ++i) spinRate[i] = static_cast<float>(rand() % 360 - 180);
    return true;
}

void ParticlePool::spawn(int32_t count, Vec3 position, Vec3 direction) {
    if (!particles) return;
    int32_t started = 0;
    for (int32_t i = 0; i < capacity && started < count; ++i) {
        Particle& p = particles[i];
        if (p.life >= 0.0f) continue;
        p.life = static_cast<float>((rand() % 100) * 0.01);
        p.fade = 1.0f;
        p.speed = 30.0f;
        p.position = position;
        p.velocity = direction;
        p.size = static_cast<float>((rand() % 150) * 0.01 + 0.95);
        // Drawn about z, then y, then x; applied about x first.
        const float az = static_cast<float>((40 - rand() % 80) * 0.1);
        const float ay = static_cast<float>((40 - rand() % 80) * 0.1);
        const float ax = static_cast<float>((40 - rand() % 80) * 0.1);
        p.velocity.rotateEuler(ax, ay, az);
        const double t = (rand() % 2000) * 0.001;
        p.position += p.velocity * t;
        p.frame = rand() % kSmokeFrames;
        ++started;
    }
}

void ParticlePool::update(double dt) {
    if (!particles) return;
    for (int32_t i = 0; i < capacity; ++i) {
        Particle& p = particles[i];
        if (p.life < 0.0f) continue;
        p.speed = static_cast<float>(p.speed - (rand() % 200 - 100) * 0.02 * dt);
        if (p.life < 0.75f)
            p.velocity.y = static_cast<float>(p.velocity.y + dt);  // the smoke starts to rise
        p.position.x = static_cast<float>(p.position.x + p.speed * (dt * p.velocity.x));
        p.position.y = static_cast<float>(p.position.y + p.speed * (dt * p.velocity.y));
        p.position.z = static_cast<float>(p.position.z + p.speed * (dt * p.velocity.z));
        p.life = static_cast<float>(p.life - 2 * dt);
        p.fade = p.life;
        p.size = static_cast<float>(p.size + dt * 5.0);
    }
}

void ParticlePool::draw(float dt, Vec3 eye, Vec3 lookAt, uint32_t texture) {
    if (!particles || !vertices) return;
    const Matrix4 facing = billboard(eye, lookAt);

    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);

    // Each frame's angle advances once per corner, so the four corners of one frame are turned
    // by successively advanced angles.
    Vec3 corner[kSmokeFrames][kCorners];
    for (int32_t f = 0; f < kSmokeFrames; ++f) {
        for (int32_t j = 0; j < kCorners; ++j) {
            spinAngle[f] += dt * spinRate[f];
            if (spinAngle[f] > 360.0f) spinAngle[f] -= 360.0f;
            if (spinAngle[f] < 0.0f) spinAngle[f] += 360.0f;
            Vec3 v;
            v.set(kCornerOffset[j][0], kCornerOffset[j][1], 0.0f);
            v.rotateEuler(0.0f, 0.0f, spinAngle[f]);
            corner[f][j] = rotateVector(facing, v);
        }
    }

    glBindTexture(GL_TEXTURE_2D, texture);

    int32_t written = 0;
    for (int32_t i = 0; i < capacity; ++i) {
        const Particle& p = particles[i];
        if (!(p.life > 0.0f)) continue;
        for (int32_t j = 0; j < kCorners; ++j) {
            SpriteVertex& out = vertices[written * kCorners + j];
            const Vec3 c = corner[p.frame][j];
            out.position[0] = c.x * p.size + p.position.x;
            out.position[1] = c.y * p.size + p.position.y;
            out.position[2] = c.z * p.size + p.position.z;
            out.texCoord[0] = static_cast<float>(p.frame * 0.25 + kCornerTexCoord[j][0]);
            out.texCoord[1] = kCornerTexCoord[j][1];
            out.colour[0] = 1.0f;
            out.colour[1] = static_cast<float>(p.life * 0.5);
            out.colour[2] = 0.0f;
            out.colour[3] = static_cast<float>(p.fade * 2.0);
        }
        ++written;
    }

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(SpriteVertex), vertices[0].position);
    glColorPointer(4, GL_FLOAT, sizeof(SpriteVertex), vertices[0].colour);
    glTexCoordPointer(2, GL_FLOAT, sizeof(SpriteVertex), vertices[0].texCoord);
    glDrawArrays(GL_QUADS, 0, written * kCorners);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void ParticlePool::release() {
    particles.release();
    vertices.release();
}

}  // namespace es
