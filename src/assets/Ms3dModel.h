// An MS3D (MilkShape 3D, versions 3 and 4) model in memory, as the file holds it. The reader only
// copies; scaling, degrees, parent indices and bind matrices are model setup's business.
#pragma once

#include <cstdint>
#include <istream>

#include "assets/JointState.h"

namespace es {

struct TextureEntry;

struct Ms3dVertex {
    uint8_t flags;
    uint8_t referenceCount;
    int8_t boneId;  // joint that moves this vertex, -1 for none
    float position[3];
};

struct Ms3dTriangle {
    uint16_t flags;
    uint16_t vertexIndices[3];
    float vertexNormals[3][3];
    float s[3];
    float t[3];  // as stored; drawing uses 1 - t
    uint8_t smoothingGroup;
    uint8_t groupIndex;
};

struct Ms3dGroup {
    uint8_t flags;
    char name[32];
    uint16_t numTriangles;
    uint16_t* triangleIndices = nullptr;
    int8_t materialIndex;  // -1 for none; signed wherever it is compared
};

struct Ms3dMaterial {
    char name[32];
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emissive[4];
    float shininess;
    float transparency;
    uint8_t mode;  // bit 7 turns on texture-coordinate generation
    char texture[128];
    char alphamap[128];
};

struct Ms3dKeyframe {
    float time;  // seconds, as stored
    float value[3];
};

struct Ms3dJoint {
    uint8_t flags;
    char name[32];
    char parentName[32];  // empty for a root
    float rotation[3];    // radians in the file
    float position[3];
    uint16_t numKeyFramesRot;
    uint16_t numKeyFramesTrans;
    Ms3dKeyframe* keyFramesRot = nullptr;
    Ms3dKeyframe* keyFramesTrans = nullptr;
};

struct Ms3dModel {
    uint16_t numVertices = 0;
    Ms3dVertex* vertices = nullptr;
    uint16_t numTriangles = 0;
    Ms3dTriangle* triangles = nullptr;
    uint16_t numGroups = 0;
    Ms3dGroup* groups = nullptr;
    uint16_t numMaterials = 0;
    Ms3dMaterial* materials = nullptr;
    uint16_t numJoints = 0;
    Ms3dJoint* joints = nullptr;
    JointState* jointStates = nullptr;  // numJoints records once prepareSkeleton has run
    int32_t totalFrames = 0;
    float animationFps = 0.0f;
    float totalTime = 0.0f;  // milliseconds

    Ms3dModel() = default;
    Ms3dModel(const Ms3dModel&) = delete;
    Ms3dModel& operator=(const Ms3dModel&) = delete;
    ~Ms3dModel() { release(); }

    // Reads one model from the stream's current position. A wrong header, a body shorter than its
    // counts or an index out of range shows "Not a valid MS3D file!" and fails with the model
    // empty again.
    bool read(std::istream& stream);
    // Frees every owned array and zeroes the counts; safe to call again.
    void release();
    // Releases this model and takes over everything `other` holds, leaving `other` empty.
    void adopt(Ms3dModel& other);

    // Model setup and immediate-mode drawing. These are defined by the animation library
    // (anim/ModelSetup.cpp and anim/ModelDrawing.cpp, target es_anim); link it to use them.
    void scale(float factor);
    void prepareSkeleton();
    // Triangles first..first+count-1 of a group (clipped to it), by default all of them.
    void drawGroup(int32_t group, uint32_t first = 0, uint32_t count = UINT32_MAX) const;
    void drawTextured(const TextureEntry* textures) const;
    void drawUntextured() const;

private:
    bool readBody(std::istream& stream);
};

}  // namespace es
