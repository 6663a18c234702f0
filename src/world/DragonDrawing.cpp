#include "base/gl.h"
#include "city/ViewVolume.h"
#include "world/Dragon.h"

namespace es {

namespace {

constexpr float kAnchorDistance = 4.5f;
constexpr float kTrailHalfWidth = 0.5f;
constexpr float kTrailInterval = 0.05f;
constexpr float kTrailOpacity = 0.75f;

// Whether any of the skinned vertices can reach the picture with the current matrices. A body
// is skinned only when the box from its joints, which holds the skinned box, may show, so the
// answer is the skinned box's either way.
bool skinInView(SkinnedMesh& mesh) {
    if (mesh.numVertices == 0) return false;
    ViewVolume view;
    view.fromCurrentMatrices();
    Vec3 lo, hi;
    if (mesh.boundsFromJoints(lo, hi) && !view.mayShow(lo, hi)) return false;
    mesh.skin();
    return view.mayShow(mesh.boundsLo, mesh.boundsHi);
}

}  // namespace

float trailAlpha(int32_t index, int32_t length) {
    if (index == 0) return 0.0f;
    return static_cast<float>(length - index) / static_cast<float>(length) * kTrailOpacity;
}

void Dragon::followAnchor(double dt) {
    const float step = static_cast<float>(dt);
    anchorOffset.x +=
        (-kAnchorDistance * static_cast<double>(direction.x) - anchorOffset.x) * step * 4;
    anchorOffset.y +=
        (-kAnchorDistance * static_cast<double>(direction.y) - anchorOffset.y) * step * 4;
    anchorOffset.z +=
        (-kAnchorDistance * static_cast<double>(direction.z) - anchorOffset.z) * step * 4;
    anchorAngles.x += (pitch - anchorAngles.x) * step * 2;
    anchorAngles.y += (yaw - anchorAngles.y) * step * 2;
    anchorAngles.z += (roll - anchorAngles.z) * step * 2;
    anchorMatrix = matrixFromEuler(anchorAngles.x, anchorAngles.y, 0.0f);
}

void Dragon::sampleTrail(double dt) {
    trailTimer -= dt;
    if (trailTimer < 0.0f) {
        trailTimer = kTrailInterval;
        for (int32_t i = trailLength - 1; i >= 1; --i) {
            trailLeft[i] = trailLeft[i - 1];
            trailRight[i] = trailRight[i - 1];
        }
    }
    // The newest pair follows the lagging anchor every frame, rising and falling with the bob.
    Vec3* edges[2] = {trailLeft, trailRight};
    const float side[2] = {-kTrailHalfWidth, kTrailHalfWidth};
    for (int e = 0; e < 2; ++e) {
        Vec3 edge;
        edge.set(side[e], bobOffset, 0.0f);
        edge.rotateEuler(0.0f, 0.0f, anchorAngles.z);
        edge = rotateVector(anchorMatrix, edge);
        edges[e][0] = position + anchorOffset + edge;
    }
}

void Dragon::releaseTrail() {
    trailLeft.release();
    trailRight.release();
}

void Dragon::draw() {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    glMultMatrixf(orientation.m);
    glRotatef(roll, 0.0f, 0.0f, 1.0f);
    // The model's root joint lands on position.
    const Vec3 root = transformPoint(poses[kRootJoint].absolute, Vec3());
    glTranslatef(-root.x, -root.y, -root.z);
    glTranslatef(0.0f, bobOffset, 0.0f);
    glBindTexture(GL_TEXTURE_2D, numMaterials > 0 ? materials[0].textureId : 0);

    // A body wholly out of view is neither skinned nor handed over: it could not reach a pixel.
    if (skinInView(*this)) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), vertices);
        glNormalPointer(GL_FLOAT, sizeof(MeshVertex), vertices ? &vertices[0].normal : nullptr);
        glTexCoordPointer(2, GL_FLOAT, sizeof(MeshVertex), vertices ? &vertices[0].s : nullptr);
        for (int32_t g = 0; g < numGroups; ++g) drawGroup(g);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glPopMatrix();

    glEnable(GL_BLEND);
    if (wantTrail && trailLeft && trailRight) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        // Fades from the anchor (fully transparent) to the oldest sample.
        glBegin(GL_TRIANGLE_STRIP);
        for (int32_t i = 0; i < trailLength; ++i) {
            glColor4f(1.0f, 0.2f, 0.2f, trailAlpha(i, trailLength));
            glVertex3f(trailLeft[i].x, trailLeft[i].y, trailLeft[i].z);
            glVertex3f(trailRight[i].x, trailRight[i].y, trailRight[i].z);
        }
        glEnd();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
        glEnable(GL_CULL_FACE);
    }
    glDisable(GL_BLEND);
}

}  // namespace es
