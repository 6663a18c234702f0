#include "shell/common/TraceWriter.h"

#include <cinttypes>
#include <cmath>

#include "base/Random.h"
#include "scene/CameraDirector.h"
#include "scene/Scene.h"
#include "shell/common/OutputFile.h"
#include "world/Dragon.h"
#include "world/World.h"

namespace es {

namespace {

// JSON has no literal for these; the spellings are those most JSON readers accept, so a trace
// that shows a fault still parses.
bool writeNonFinite(std::FILE* out, double v) {
    if (std::isnan(v)) {
        std::fputs("NaN", out);
    } else if (std::isinf(v)) {
        std::fputs(v > 0 ? "Infinity" : "-Infinity", out);
    } else {
        return false;
    }
    return true;
}

void writeFloat(std::FILE* out, float v) {
    if (!writeNonFinite(out, v)) std::fprintf(out, "%.9g", static_cast<double>(v));
}

void writeDouble(std::FILE* out, double v) {
    if (!writeNonFinite(out, v)) std::fprintf(out, "%.17g", v);
}

void writeVec3(std::FILE* out, const char* key, Vec3 v) {
    std::fprintf(out, "\"%s\":[", key);
    writeFloat(out, v.x);
    std::fputc(',', out);
    writeFloat(out, v.y);
    std::fputc(',', out);
    writeFloat(out, v.z);
    std::fputc(']', out);
}

void writeFloatField(std::FILE* out, const char* key, float v) {
    std::fprintf(out, "\"%s\":", key);
    writeFloat(out, v);
}

void writeCamera(std::FILE* out, const CameraDirector& camera) {
    std::fprintf(out, "\"camera\":{\"mode\":%" PRId32 ",\"dragon\":%" PRId32 ",",
                 static_cast<int32_t>(camera.mode), camera.dragonIndex);
    writeFloatField(out, "modeTimer", camera.modeTimer);
    std::fputc(',', out);
    writeFloatField(out, "cutGrace", camera.cutGrace);
    std::fputc(',', out);
    writeVec3(out, "eye", camera.eye);
    std::fputc(',', out);
    writeVec3(out, "lookAt", camera.lookAt);
    std::fputc('}', out);
}

void writeDragon(std::FILE* out, const Dragon& d) {
    std::fputc('{', out);
    writeVec3(out, "position", d.position);
    std::fputc(',', out);
    writeVec3(out, "direction", d.direction);
    std::fputc(',', out);
    writeFloatField(out, "pitch", d.pitch);
    std::fputc(',', out);
    writeFloatField(out, "yaw", d.yaw);
    std::fputc(',', out);
    writeFloatField(out, "roll", d.roll);
    std::fputc(',', out);
    writeFloatField(out, "speed", d.speed);
    std::fputc(',', out);
    writeFloatField(out, "turnRate", d.turnRate);
    std::fprintf(out, ",\"state\":%" PRId32 ",", static_cast<int32_t>(d.state));
    writeFloatField(out, "animTime", d.animTime);
    std::fputc(',', out);
    writeFloatField(out, "clipEnd", d.clipEnd);
    std::fprintf(out, ",\"blending\":%d,", d.blending ? 1 : 0);
    writeFloatField(out, "bobOffset", d.bobOffset);
    std::fputc(',', out);
    writeVec3(out, "target", d.target);
    std::fputc(',', out);
    writeVec3(out, "waypoint", d.waypoint);
    std::fputc(',', out);
    writeFloatField(out, "waypointTimer", d.waypointTimer);
    std::fputc(',', out);
    writeFloatField(out, "avoidTimer", d.avoidTimer);
    std::fputc(',', out);
    writeFloatField(out, "smokeTimer", d.smokeTimer);
    std::fputc('}', out);
}

int32_t liveParticles(const ParticlePool& pool) {
    int32_t live = 0;
    if (!pool.particles) return 0;
    for (int32_t i = 0; i < pool.capacity; ++i) {
        if (pool.particles[i].life >= 0.0f) ++live;
    }
    return live;
}

}  // namespace

void writeTraceLine(std::FILE* out, int64_t frame, double dt, const Scene& scene) {
    std::fprintf(out, "{\"frame\":%" PRId64 ",\"dt\":", frame);
    writeDouble(out, dt);
    std::fprintf(out, ",\"rng\":%" PRIu32 ",", rng().state);
    const World* world = scene.world.get();
    // Before a world exists the camera stands at its start values.
    writeCamera(out, world ? world->camera : CameraDirector());
    std::fputs(",\"dragons\":[", out);
    if (world && world->dragons) {
        for (int32_t i = 0; i < world->dragonCount; ++i) {
            if (i > 0) std::fputc(',', out);
            writeDragon(out, world->dragons[i]);
        }
    }
    std::fprintf(out, "],\"particles\":%" PRId32 "}\n",
                 world ? liveParticles(world->particlePool) : 0);
}

bool TraceWriter::open(const char* path) {
    close();
    file = std::fopen(path, "w");
    return file != nullptr;
}

void TraceWriter::writeFrame(int64_t frame, double dt, const Scene& scene) {
    if (file) writeTraceLine(file, frame, dt, scene);
}

bool TraceWriter::close() { return closeOutputFile(file); }

}  // namespace es
