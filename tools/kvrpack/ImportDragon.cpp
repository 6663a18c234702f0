// kvrpack import --as dragon: a skinned, animated model becomes the saver's dragon. MS3D binds a
// vertex to one joint, so each takes its heaviest; joints keep their names, hierarchy and rest
// pose, laid out so the mouth is joint 25 (still helper joints fill the gaps) with parents first;
// the source animations are resampled, one per clip the behaviours play, onto the timeline's
// frames at 30 frames a second.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <set>

#include "assets/Ms3dModel.h"
#include "kvrpack/Import.h"
#include "kvrpack/Kvrpack.h"
#include "kvrpack/TextOut.h"
#include "packwriter/PackWriter.h"
#include "world/DragonClip.h"
#include "world/Dragon.h"

namespace es {

namespace {

// The clips the behaviours play, by the name --clip gives them.
struct ClipName {
    // The name as typed before the "=" in --clip; importDragon compares it exactly, so case
    // counts.
    const char* name;
    int32_t clip;
    std::vector<std::string> words;  // source animation names that suit it
};
// The number is the clip's index in dragonClips. The order of the rows has two uses: a clip
// without an animation borrows from the nearest row, and keys are written row by row without
// sorting, so the rows must follow the order of the clips' frames for the key times to rise.
const ClipName kClips[] = {{"fly", 1, {"fly", "flap"}},
                           {"glide", 3, {"glide", "soar"}},
                           {"flame", 5, {"flame", "fire", "breath", "attack"}},
                           {"hover", 8, {"hover", "idle"}}};
// Must equal the number of rows in kClips, since the loops and arrays below are sized by it.
constexpr int32_t kClipCount = 4;
constexpr float kFps = 30.0f;
constexpr int32_t kTotalFrames = 3000;
// The shipped dragon's longest side in model units (the saver shows it at a quarter).
constexpr float kDragonLength = 80.0f;
constexpr size_t kMaxJoints = 128;  // a vertex names its joint in one signed byte

// A rigid transform: rotation (rows) and translation.
struct Rigid {
    aiMatrix3x3 r;
    aiVector3D t;
};

// Drops the matrix's scaling by bringing each column, the image of one axis, to length 1; a column
// of length 0 is left as it is, to avoid dividing by zero. The model's scale goes into the
// translation alone, because a joint holds only a rotation and a position.
Rigid rigid(const aiMatrix4x4& m, float scale) {
    Rigid out;
    aiVector3D column[3] = {{m.a1, m.b1, m.c1}, {m.a2, m.b2, m.c2}, {m.a3, m.b3, m.c3}};
    for (aiVector3D& c : column) {
        if (c.Length() > 0.0f) c.Normalize();
    }
    out.r = aiMatrix3x3(column[0].x, column[1].x, column[2].x, column[0].y, column[1].y,
                        column[2].y, column[0].z, column[1].z, column[2].z);
    out.t = aiVector3D(m.a4, m.b4, m.c4) * scale;
    return out;
}

// `child` relative to `parent`.
Rigid relative(const Rigid& parent, const Rigid& child) {
    // The transpose is the inverse only for a pure rotation, which is why rigid() normalizes
    // first. Example: with the parent at (1, 0, 0) turned 90 degrees about z and the child at (1,
    // 2, 0), the difference (0, 2, 0) turns back to (2, 0, 0).
    aiMatrix3x3 inverse = parent.r;
    inverse.Transpose();
    return Rigid{inverse * child.r, inverse * (child.t - parent.t)};
}

// Euler angles (radians) with R = Rz(z) Ry(y) Rx(x), as the saver turns them into rotations.
void euler(const aiMatrix3x3& r, float out[3]) {
    // In this order of rotations c1 is -sin(y). Rounding can push it a little past 1, where asin
    // gives no number, hence the clamp.
    const float sy = std::max(-1.0f, std::min(1.0f, -r.c1));
    out[1] = std::asin(sy);
    // While cos(y) is not near 0, c2 and c3 are sin(x) and cos(x) times cos(y), and b1 and a1 are
    // sin(z) and cos(z) times cos(y), so the common factor cancels in atan2.
    if (std::fabs(sy) < 0.99999f) {
        out[0] = std::atan2(r.c2, r.c3);
        out[2] = std::atan2(r.b1, r.a1);
    } else {
        // Near y = 90 or -90 degrees, x and z turn about the same axis and only their combination
        // is fixed. So x is set to 0 and z carries the whole turn, read from the second column,
        // which does not vanish there.
        out[0] = 0.0f;
        out[2] = std::atan2(-r.a2, r.b2);
    }
}

// Copies at most size - 1 bytes, so the field ends in a zero; clearing it first leaves no stray
// bytes after a short name.
void copyName(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// A joint's index is its number in the finished model. In parents, -1 marks a joint without a
// parent, and other entries must be smaller than the joint's own index, which poseAt and the
// parent names rely on. indexOf holds no helpers.
struct JointLayout {
    std::vector<const aiNode*> nodes;  // by joint index; null for a helper
    std::vector<int32_t> parents;
    std::map<const aiNode*, int32_t> indexOf;
};

// A node counts as its own ancestor. layOut depends on that to put the mouth into its own branch.
bool isAncestor(const aiNode* ancestor, const aiNode* node) {
    for (const aiNode* n = node; n; n = n->mParent) {
        if (n == ancestor) return true;
    }
    return false;
}

// Lists a parent before its children, so the first entry is the skeleton's root, as findMouth
// assumes, and layOut's lists start out with parents first.
void preorder(const aiNode* node, const std::map<const aiNode*, bool>& wanted,
              std::vector<const aiNode*>& out) {
    if (wanted.count(node)) out.push_back(node);
    for (uint32_t c = 0; c < node->mNumChildren; ++c) preorder(node->mChildren[c], wanted, out);
}

// Returns null only when --mouth names no joint; that name must match exactly, including case.
// Otherwise some joint is found, and `how` tells the user which rule picked it.
const aiNode* findMouth(const std::vector<const aiNode*>& joints, const std::string& wanted,
                        std::string& how) {
    if (!wanted.empty()) {
        for (const aiNode* n : joints) {
            if (wanted == n->mName.C_Str()) {
                how = "named with --mouth";
                return n;
            }
        }
        return nullptr;
    }
    // The outer loop is over the words, so a "mouth" anywhere in the skeleton wins over a "jaw"
    // that comes earlier, and "head" is the last resort.
    for (const char* word : {"mouth", "jaw", "head"}) {
        for (const aiNode* n : joints) {
            if (lowered(n->mName.C_Str()).find(word) != std::string::npos) {
                how = std::string("found by its name (") + word + ")";
                return n;
            }
        }
    }
    // The end of the longest chain from the root.
    const aiNode* best = joints.front();
    int32_t bestDepth = -1;
    for (const aiNode* n : joints) {
        int32_t depth = 0;
        for (const aiNode* p = n; p != joints.front() && p; p = p->mParent) ++depth;
        // Strictly deeper, so among equally deep joints the first in preorder stays.
        if (depth > bestDepth) {
            best = n;
            bestDepth = depth;
        }
    }
    how = "the end of the longest chain from the root";
    return best;
}

// Joint layout: the mouth's ancestors, then the other joints outside the mouth's branch, up to
// index 24, still helpers up to 24, the mouth at 25 with its branch, then the rest.
void layOut(const std::vector<const aiNode*>& joints, const aiNode* mouth, JointLayout& skeleton) {
    // Example: a mouth with 4 ancestors, 10 joints elsewhere and 6 in its branch gives ancestors
    // at 0 to 3, the others at 4 to 13, helpers at 14 to 24 and the branch at 25 to 30. The branch
    // starts with the mouth itself, because `joints` is in preorder.
    std::vector<const aiNode*> chain, rest, branch;
    for (const aiNode* n : joints) {
        if (isAncestor(mouth, n)) {
            branch.push_back(n);
        } else if (isAncestor(n, mouth)) {
            chain.push_back(n);
        } else {
            rest.push_back(n);
        }
    }
    chain.insert(chain.end(), rest.begin(), rest.end());
    // Joints that do not fit below 25 move behind the branch. That keeps parents first as long as
    // the mouth has at most 25 ancestors, which importDragon checks after this call.
    const size_t before = std::min<size_t>(chain.size(), kMouthJoint);
    std::vector<const aiNode*> order(chain.begin(), chain.begin() + before);
    while (order.size() < static_cast<size_t>(kMouthJoint)) order.push_back(nullptr);
    order.insert(order.end(), branch.begin(), branch.end());
    order.insert(order.end(), chain.begin() + before, chain.end());
    skeleton.nodes = order;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i]) skeleton.indexOf[order[i]] = static_cast<int32_t>(i);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        int32_t parent = -1;
        // A helper hangs on joint 0; if joint 0 is itself a helper, it has no parent.
        if (!order[i]) {
            parent = i == 0 ? -1 : 0;
        } else {
            // Takes the nearest node above that is a joint. indexOf must be complete before this
            // loop starts.
            for (const aiNode* p = order[i]->mParent; p; p = p->mParent) {
                if (skeleton.indexOf.count(p)) {
                    parent = skeleton.indexOf[p];
                    break;
                }
            }
        }
        skeleton.parents.push_back(parent);
    }
}

// The node's transform relative to its parent at `time` (ticks) of the animation.
aiMatrix4x4 localAt(const aiNode* node, const aiAnimation* animation, double time) {
    const aiNodeAnim* channel = nullptr;
    for (uint32_t c = 0; animation && c < animation->mNumChannels; ++c) {
        // The search runs to the end, so the last channel with the node's name counts.
        if (animation->mChannels[c]->mNodeName == node->mName) channel = animation->mChannels[c];
    }
    if (!channel) return node->mTransformation;
    aiVector3D position, scaling;
    aiQuaternion rotation;
    // The rest pose supplies whichever of position, scaling and rotation the channel has no keys
    // for.
    node->mTransformation.Decompose(scaling, rotation, position);
    auto sampleVector = [time](const aiVectorKey* keys, uint32_t count, aiVector3D& out) {
        if (count == 0) return;
        uint32_t k = 0;
        while (k + 1 < count && keys[k + 1].mTime <= time) ++k;
        // Times up to the first key or past the last one hold that key's value. What remains lies
        // strictly between two keys, so the division below has a time difference above 0.
        if (k + 1 >= count || time <= keys[k].mTime) {
            out = keys[k].mValue;
            return;
        }
        // With keys at ticks 0, 10 and 20 and the time 15, k is 1 and f is (15 - 10) / (20 - 10) =
        // 0.5, halfway between the second and third value.
        const double f = (time - keys[k].mTime) / (keys[k + 1].mTime - keys[k].mTime);
        out = keys[k].mValue + (keys[k + 1].mValue - keys[k].mValue) * static_cast<float>(f);
    };
    sampleVector(channel->mPositionKeys, channel->mNumPositionKeys, position);
    sampleVector(channel->mScalingKeys, channel->mNumScalingKeys, scaling);
    if (channel->mNumRotationKeys > 0) {
        const aiQuatKey* keys = channel->mRotationKeys;
        const uint32_t count = channel->mNumRotationKeys;
        uint32_t k = 0;
        while (k + 1 < count && keys[k + 1].mTime <= time) ++k;
        if (k + 1 >= count || time <= keys[k].mTime) {
            rotation = keys[k].mValue;
        } else {
            const double f = (time - keys[k].mTime) / (keys[k + 1].mTime - keys[k].mTime);
            // Quaternions are interpolated along the arc between them; blending their components
            // like the vectors would make the turning speed uneven.
            aiQuaternion::Interpolate(rotation, keys[k].mValue, keys[k + 1].mValue,
                                      static_cast<float>(f));
        }
        rotation.Normalize();
    }
    return aiMatrix4x4(scaling, rotation, position);
}

// Multiplies parents in from the left up to the scene's root, not just the skeleton's, so
// transforms on nodes above the joints count as well.
aiMatrix4x4 globalAt(const aiNode* node, const aiAnimation* animation, double time) {
    aiMatrix4x4 transform;
    for (const aiNode* n = node; n; n = n->mParent)
        transform = localAt(n, animation, time) * transform;
    return transform;
}

// The joints' transforms relative to their parents, rigid, at a time of an animation (none: the
// rest pose).
std::vector<Rigid> poseAt(const JointLayout& skeleton, const aiAnimation* animation, double time,
                          float scale) {
    // Works through the joints in index order, since a joint needs its parent's global transform
    // to be filled in already.
    std::vector<Rigid> global(skeleton.nodes.size()), local(skeleton.nodes.size());
    for (size_t j = 0; j < skeleton.nodes.size(); ++j) {
        const int32_t parent = skeleton.parents[j];
        if (!skeleton.nodes[j]) {
            // A helper takes its parent's global transform, so its local one is the identity in
            // each pose and it gets no keys.
            global[j] = parent < 0 ? Rigid{aiMatrix3x3(), aiVector3D()} : global[parent];
        } else {
            // Source matrices are multiplied with their scaling and made rigid only afterwards, so
            // a scaled parent still moves its children to the right place.
            global[j] = rigid(globalAt(skeleton.nodes[j], animation, time), scale);
        }
        local[j] = parent < 0 ? global[j] : relative(global[parent], global[j]);
    }
    return local;
}

// An animation without a name is called by its index from 0, such as "animation 1" for the second;
// --clip can use that name too.
std::string animationName(const aiAnimation* animation, uint32_t index) {
    return animation->mName.length ? animation->mName.C_Str()
                                   : "animation " + std::to_string(index);
}

}  // namespace

int importDragon(const std::string& modelPath, const ImportOptions& options, const std::string& out,
                 ToolPlatform& platform) {
    if (modelPath.empty()) return usageError("import --as dragon needs a model");
    // Wrong clip names are refused before the model is opened.
    for (const auto& clip : options.clips) {
        bool known = false;
        for (const ClipName& c : kClips) known = known || clip.first == c.name;
        if (!known)
            return usageError("--clip " + clip.first + ": the clips are fly, glide, flame and " +
                              "hover");
    }
    ImportSource source;
    source.allowOutside = options.allowOutside;
    if (int code = source.open(modelPath, true)) return code;
    const aiScene* scene = source.scene;

    // The skeleton: every node a bone names, and the nodes between them and the lowest node
    // above them all.
    std::map<const aiNode*, bool> wanted;
    for (uint32_t m = 0; m < scene->mNumMeshes; ++m) {
        for (uint32_t b = 0; b < scene->mMeshes[m]->mNumBones; ++b) {
            // A bone whose name is not in the node tree makes no joint; its weights are skipped
            // below by the same test.
            const aiNode* node = scene->mRootNode->FindNode(scene->mMeshes[m]->mBones[b]->mName);
            if (node) wanted[node] = true;
        }
    }
    if (wanted.empty())
        return fail(kExitInvalid, modelPath + ": the model has no skeleton (no mesh is bound to " +
                                      "joints), and a dragon is animated through its joints");
    if (scene->mNumAnimations == 0)
        return fail(kExitInvalid,
                    modelPath + ": the model has no animations; a dragon flies by them");
    // Starts at one joint and climbs until it stands above each of the others. Climbing never
    // loses a joint already covered, so one pass is enough, and it ends at the scene's root at the
    // latest.
    const aiNode* top = wanted.begin()->first;
    for (const auto& entry : wanted) {
        while (!isAncestor(top, entry.first)) top = top->mParent;
    }
    // Runs over a copy, as the body adds the nodes in between to `wanted` itself. It stops short
    // of `top`, which is added afterwards.
    for (const auto& entry : std::map<const aiNode*, bool>(wanted)) {
        for (const aiNode* n = entry.first; n && n != top; n = n->mParent) wanted[n] = true;
    }
    wanted[top] = true;
    std::vector<const aiNode*> joints;
    preorder(scene->mRootNode, wanted, joints);
    std::string how;
    const aiNode* mouth = findMouth(joints, options.mouth, how);
    if (!mouth)
        return fail(kExitInvalid,
                    modelPath + ": --mouth " + options.mouth + " names no joint of the skeleton");
    JointLayout skeleton;
    layOut(joints, mouth, skeleton);
    // Helpers count here too: a mouth at joint 25 means at least 26 joints, however small the
    // skeleton.
    if (skeleton.nodes.size() > kMaxJoints)
        return fail(kExitInvalid, modelPath + ": the dragon would have " +
                                      counted(skeleton.nodes.size(), "joint") + "; a vertex " +
                                      "names its joint in one signed byte, so at most 128");
    // With more than 25 ancestors, layOut would have put some of them behind the mouth, so that
    // children came before their parents.
    size_t ancestors = 0;
    for (const aiNode* n : joints) ancestors += n != mouth && isAncestor(n, mouth) ? 1 : 0;
    if (ancestors > static_cast<size_t>(kMouthJoint))
        return fail(kExitInvalid, modelPath + ": the mouth \"" + mouth->mName.C_Str() + "\" lies " +
                                      counted(ancestors, "joint") + " below the root; the " +
                                      "smoke leaves from joint 25 and parents come first, so " +
                                      "at most 25 (name a joint nearer the root with --mouth)");
    std::printf("%s: %s; the mouth (joint %d) is \"%s\", %s; %s\n", modelPath.c_str(),
                counted(joints.size(), "joint").c_str(), kMouthJoint, mouth->mName.C_Str(),
                how.c_str(),
                counted(skeleton.nodes.size() - joints.size(), "still helper joint").c_str());

    // The rest pose, and the scale that gives the dragon the shipped one's size.
    std::vector<Rigid> rest = poseAt(skeleton, nullptr, 0.0, 1.0f);
    struct Part {
        const aiMesh* mesh;
        const aiNode* node;
        uint32_t index;
    };
    std::vector<Part> parts;
    std::vector<const aiNode*> pending = {scene->mRootNode};
    while (!pending.empty()) {
        const aiNode* node = pending.back();
        pending.pop_back();
        // Children are pushed last to first, so the stack hands them out in the scene's order. The
        // order of `parts` becomes the order of the groups.
        for (uint32_t c = node->mNumChildren; c-- > 0;) pending.push_back(node->mChildren[c]);
        for (uint32_t i = 0; i < node->mNumMeshes; ++i) {
            if (ofTriangles(scene->mMeshes[node->mMeshes[i]]))
                parts.push_back({scene->mMeshes[node->mMeshes[i]], node, node->mMeshes[i]});
        }
    }
    // Each vertex in model space at rest, with its heaviest joint.
    std::vector<PlacedMesh> placed;
    size_t lost = 0, unweighted = 0, total = 0;
    float mostLost = 0.0f;
    aiVector3D lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (const Part& part : parts) {
        const aiMesh* mesh = part.mesh;
        // Vertices without a weight follow the nearest joint at or above the mesh's node, or joint
        // 0 when there is none.
        int32_t fallback = 0;
        for (const aiNode* n = part.node; n; n = n->mParent) {
            if (skeleton.indexOf.count(n)) {
                fallback = skeleton.indexOf[n];
                break;
            }
        }
        std::vector<float> best(mesh->mNumVertices, 0.0f), sum(mesh->mNumVertices, 0.0f);
        std::vector<int32_t> bone(mesh->mNumVertices, -1);
        for (uint32_t b = 0; b < mesh->mNumBones; ++b) {
            const aiBone* source = mesh->mBones[b];
            if (!scene->mRootNode->FindNode(source->mName)) continue;
            for (uint32_t w = 0; w < source->mNumWeights; ++w) {
                const aiVertexWeight& weight = source->mWeights[w];
                // Written as a negated comparison so that a weight that is not a number is skipped
                // along with zero and negative ones.
                if (weight.mVertexId >= mesh->mNumVertices || !(weight.mWeight > 0.0f)) continue;
                sum[weight.mVertexId] += weight.mWeight;
                // Of two equal weights, the bone that comes first in the mesh keeps the vertex.
                if (weight.mWeight > best[weight.mVertexId]) {
                    best[weight.mVertexId] = weight.mWeight;
                    bone[weight.mVertexId] = static_cast<int32_t>(b);
                }
            }
        }
        const aiMatrix4x4 nodeTransform = globalTransform(part.node);
        PlacedMesh mesh_;
        for (uint32_t v = 0; v < mesh->mNumVertices; ++v) {
            aiMatrix4x4 transform = nodeTransform;
            int32_t joint = fallback;
            ++total;
            if (bone[v] < 0) {
                ++unweighted;
            } else {
                const aiBone* b = mesh->mBones[bone[v]];
                const aiNode* node = scene->mRootNode->FindNode(b->mName);
                joint = skeleton.indexOf[node];
                // The offset matrix takes the vertex from the mesh's space into the bone's, and
                // the node's global transform takes it from there to its place at rest. The vertex
                // is placed by the one joint it will follow, so mesh and rest pose agree.
                transform = globalTransform(node) * b->mOffsetMatrix;
                // Weights of 0.6, 0.3 and 0.1 give 1 - 0.6 / 1.0 = 0.4 lost. Dividing by the sum
                // allows for weights that do not add up to 1; it is above 0 here, since a bone was
                // chosen.
                const float share = 1.0f - best[v] / sum[v];
                if (share > 1e-4f) {
                    ++lost;
                    mostLost = std::max(mostLost, share);
                }
            }
            // Placed at scale 1, because the scale depends on the size measured here; the
            // positions are multiplied when the groups are built.
            placeVertex(mesh, v, transform, 1.0f, mesh_);
            mesh_.bones.push_back(static_cast<int8_t>(joint));
            const aiVector3D& p = mesh_.positions.back();
            lo = aiVector3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = aiVector3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        placed.push_back(std::move(mesh_));
    }
    const aiVector3D size = hi - lo;
    const float longest = std::max(size.x, std::max(size.y, size.z));
    // A model 4 units long gets 80 / 4 = 20. Without any extent the scale stays 1 instead of
    // dividing by 0.
    const float scale =
        options.hasScale ? options.scale : (longest > 0.0f ? kDragonLength / longest : 1.0f);
    std::printf(
        "%s: scale %s, so the dragon is %s units long at its longest (the shipped "
        "dragon %s; the saver shows it at a quarter)\n",
        modelPath.c_str(), decimal(scale).c_str(), decimal(longest * scale).c_str(),
        decimal(kDragonLength).c_str());
    std::printf(
        "%s: %zu of %zu vertices lost weight to their heaviest joint (at most %.2f of a "
        "vertex's weight); %zu had no weight and follow their mesh's joint\n",
        modelPath.c_str(), lost, total, static_cast<double>(mostLost), unweighted);
    // Needs the final scale: each key is taken relative to this pose, and poseAt gets the same
    // scale there.
    rest = poseAt(skeleton, nullptr, 0.0, scale);

    // Skins: the first base-colour texture, else the materials' base colours in a palette.
    std::vector<ImportedTexture> skins;
    std::vector<Uv> centres;
    // Stops at the first material that has a texture, so a textured model gets a single skin and
    // `centres` stays empty.
    for (uint32_t m = 0; m < scene->mNumMaterials && skins.empty(); ++m) {
        ImportedTexture texture;
        bool found = false;
        if (int code = source.texture(m, platform, texture, found)) return code;
        if (found) skins.push_back(std::move(texture));
    }
    if (skins.empty()) {
        const Image base = source.palette(centres);
        // A tint changes the colours but not the palette's layout, so the same centres serve all
        // four skins. The first tint leaves the colours as they are.
        const Colour tints[] = {
            {1.0f, 1.0f, 1.0f}, {1.1f, 0.85f, 0.7f}, {0.75f, 0.9f, 1.1f}, {0.7f, 0.7f, 0.7f}};
        for (const Colour& tint : tints) {
            Image image = base;
            for (int32_t y = 0; y < image.height; ++y) {
                for (int32_t x = 0; x < image.width; ++x) {
                    const Colour c = image.get(x, y);
                    image.set(x, y, Colour{c.r * tint.r, c.g * tint.g, c.b * tint.b});
                }
            }
            ImportedTexture skin;
            tgaTexture(image, skin);
            skins.push_back(std::move(skin));
        }
        std::printf("%s: no texture, so four skins are tints of the materials' base colours\n",
                    modelPath.c_str());
    }

    MeshBuilder builder;
    ModelMaterial material;
    material.name = "skin";
    builder.materials.push_back(material);
    for (size_t p = 0; p < parts.size(); ++p) {
        builder.beginGroup(meshLabel(parts[p].node, parts[p].mesh, parts[p].index), 0);
        // With palette skins, a mesh's coordinates are replaced by its material's place in the
        // palette. A material index beyond the list falls back to the last entry.
        const Uv* fixed =
            centres.empty()
                ? nullptr
                : &centres[std::min<size_t>(parts[p].mesh->mMaterialIndex, centres.size() - 1)];
        for (aiVector3D& position : placed[p].positions) position *= scale;
        if (int code = source.append(builder, parts[p].mesh, placed[p], fixed)) return code;
    }
    Ms3dModel model;
    if (!builder.toModel(model)) return fail(kExitInvalid, source.tooLarge());

    // Joints with their rest pose and the resampled keys.
    int32_t sources[kClipCount];
    for (int32_t c = 0; c < kClipCount; ++c) {
        sources[c] = -1;
        for (const auto& clip : options.clips) {
            if (clip.first != kClips[c].name) continue;
            for (uint32_t a = 0; a < scene->mNumAnimations; ++a) {
                if (animationName(scene->mAnimations[a], a) == clip.second)
                    sources[c] = static_cast<int32_t>(a);
            }
            if (sources[c] < 0)
                return fail(kExitInvalid, modelPath + ": --clip " + clip.first + "=" + clip.second +
                                              " names no animation of the model");
        }
        // Guessing by name happens only without any --clip. Once the user names one, the remaining
        // clips are filled from it and not from names. The first animation that suits wins.
        for (uint32_t a = 0; a < scene->mNumAnimations && sources[c] < 0 && options.clips.empty();
             ++a) {
            if (containsAny(lowered(animationName(scene->mAnimations[a], a)), kClips[c].words))
                sources[c] = static_cast<int32_t>(a);
        }
    }
    bool any = false;
    for (int32_t c = 0; c < kClipCount; ++c) any = any || sources[c] >= 0;
    // When nothing matched, the model's first animation becomes "fly", and the step below spreads
    // it to the other clips.
    if (!any) sources[0] = 0;
    int32_t given[kClipCount];
    // The search reads this copy, so that a borrowed animation is not passed on as if it were
    // given. With only fly and hover given, glide takes fly and flame takes hover; reading
    // `sources`, flame would find glide's borrowed fly first.
    std::copy(sources, sources + kClipCount, given);
    for (int32_t c = 0; c < kClipCount; ++c) {
        if (sources[c] >= 0) continue;
        // The nearest clip in the table's order that has a source; the earlier one on a tie.
        for (int32_t d = 1; d < kClipCount && sources[c] < 0; ++d) {
            if (c - d >= 0 && given[c - d] >= 0) {
                sources[c] = given[c - d];
            } else if (c + d < kClipCount && given[c + d] >= 0) {
                sources[c] = given[c + d];
            }
        }
        std::fprintf(stderr,
                     "kvrpack: warning: the clip %s has no source animation: it plays "
                     "\"%s\", the nearest clip's\n",
                     kClips[c].name,
                     animationName(scene->mAnimations[sources[c]], sources[c]).c_str());
    }
    for (int32_t c = 0; c < kClipCount; ++c)
        std::printf("  clip %s (frames %d-%d): \"%s\"\n", kClips[c].name,
                    dragonClips[kClips[c].clip].firstFrame, dragonClips[kClips[c].clip].lastFrame,
                    animationName(scene->mAnimations[sources[c]], sources[c]).c_str());

    const size_t jointCount = skeleton.nodes.size();
    std::vector<std::vector<Ms3dKeyframe>> rotationKeys(jointCount), translationKeys(jointCount);
    std::vector<bool> moves(jointCount, false);
    for (int32_t c = 0; c < kClipCount; ++c) {
        const aiAnimation* animation = scene->mAnimations[sources[c]];
        const DragonClip& range = dragonClips[kClips[c].clip];
        for (int32_t f = range.firstFrame; f <= range.lastFrame; ++f) {
            // The source animation plays once over the clip's frames.
            const double along = static_cast<double>(f - range.firstFrame) /
                                 std::max(1, range.lastFrame - range.firstFrame);
            // Halfway through a clip's frames `along` is 0.5, which for an animation of 48 ticks
            // samples tick 24. The source's own speed plays no part: it is stretched or squeezed
            // to the clip's length.
            const std::vector<Rigid> pose =
                poseAt(skeleton, animation, along * animation->mDuration, scale);
            for (size_t j = 0; j < jointCount; ++j) {
                // MS3D keys are changes from the joint's rest pose, so a joint standing at rest
                // gets zero rotation and zero translation.
                const Rigid key = relative(rest[j], pose[j]);
                // Key times are in seconds: frame 45 is at 45 / 30 = 1.5.
                Ms3dKeyframe rotation{static_cast<float>(f) / kFps, {0, 0, 0}};
                Ms3dKeyframe translation{rotation.time, {key.t.x, key.t.y, key.t.z}};
                euler(key.r, rotation.value);
                for (int i = 0; i < 3; ++i) {
                    if (!std::isfinite(rotation.value[i]) || !std::isfinite(translation.value[i]))
                        return fail(kExitInvalid,
                                    modelPath + ": the animation \"" +
                                        animationName(animation, sources[c]) +
                                        "\" moves a joint to a pose that is not finite");
                    // The tolerance absorbs rounding, and for translations it grows with the
                    // scale. One moving frame is enough for the joint to keep its keys of all
                    // clips.
                    if (std::fabs(rotation.value[i]) > 1e-6f ||
                        std::fabs(translation.value[i]) > 1e-6f * std::max(1.0f, scale))
                        moves[j] = true;
                }
                rotationKeys[j].push_back(rotation);
                translationKeys[j].push_back(translation);
            }
        }
    }
    model.numJoints = static_cast<uint16_t>(jointCount);
    // The parentheses zero each joint, so one that is skipped below has no keys and a root has an
    // empty parent name.
    model.joints = new (std::nothrow) Ms3dJoint[jointCount]();
    if (!model.joints) return fail(kExitInvalid, "not enough memory for the joints");
    // The saver finds a joint's parent by name, so every name must be unique in its 31 bytes.
    std::set<std::string> names;
    size_t renamed = 0, animated = 0;
    for (size_t j = 0; j < jointCount; ++j) {
        Ms3dJoint& joint = model.joints[j];
        const std::string wanted =
            skeleton.nodes[j] ? skeleton.nodes[j]->mName.C_Str() : "helper " + std::to_string(j);
        std::string name = wanted.substr(0, sizeof joint.name - 1);
        // The number goes inside the 31 bytes: a second joint with the same first 31 bytes keeps
        // 29 of them and ends in "#2". It counts up until the name is free.
        for (int n = 2; names.count(name); ++n) {
            const std::string suffix = "#" + std::to_string(n);
            name = wanted.substr(0, sizeof joint.name - 1 - suffix.size()) + suffix;
        }
        // Names that were merely cut to 31 bytes count as renamed too.
        if (name != wanted) ++renamed;
        names.insert(name);
        copyName(joint.name, sizeof joint.name, name);
        // Copies the parent's finished name, after any cut or suffix. It is already written
        // because parents come first.
        if (skeleton.parents[j] >= 0)
            copyName(joint.parentName, sizeof joint.parentName,
                     std::string(model.joints[skeleton.parents[j]].name));
        euler(rest[j].r, joint.rotation);
        joint.position[0] = rest[j].t.x;
        joint.position[1] = rest[j].t.y;
        joint.position[2] = rest[j].t.z;
        // A joint that never leaves its rest pose is stored without keys.
        if (!moves[j]) continue;
        ++animated;
        joint.keyFramesRot = new (std::nothrow) Ms3dKeyframe[rotationKeys[j].size()];
        joint.keyFramesTrans = new (std::nothrow) Ms3dKeyframe[translationKeys[j].size()];
        if (!joint.keyFramesRot || !joint.keyFramesTrans)
            return fail(kExitInvalid, "not enough memory for the keys");
        // The counts are set once both arrays exist, so a failed allocation leaves no count that
        // promises missing keys.
        joint.numKeyFramesRot = static_cast<uint16_t>(rotationKeys[j].size());
        joint.numKeyFramesTrans = static_cast<uint16_t>(translationKeys[j].size());
        std::copy(rotationKeys[j].begin(), rotationKeys[j].end(), joint.keyFramesRot);
        std::copy(translationKeys[j].begin(), translationKeys[j].end(), joint.keyFramesTrans);
    }
    if (renamed > 0)
        std::printf(
            "%s: %s renamed, since the saver finds parents by names of up to 31 "
            "bytes, which must differ\n",
            modelPath.c_str(), counted(renamed, "joint").c_str());
    model.animationFps = kFps;
    model.totalFrames = kTotalFrames;
    // In milliseconds, unlike the key times: 3000 * 1000 / 30 = 100000.
    model.totalTime = static_cast<float>(kTotalFrames * 1000.0 / kFps);

    PackWriter pack;
    // The model must be added before the skins; the summary below takes the skins as all entries
    // but that one.
    if (!addModel(pack, model)) return fail(kExitInvalid, source.tooLarge());
    size_t converted = 0;
    for (ImportedTexture& skin : skins) {
        converted += skin.converted ? 1 : 0;
        pack.add(skin.type, 0, std::move(skin.bytes));
    }
    std::printf("%s → %s, %s (%zu animated); %s, %zu converted\n",
                counted(parts.size(), "mesh", "meshes").c_str(),
                counted(parts.size(), "group").c_str(), counted(jointCount, "joint").c_str(),
                animated, counted(pack.entries.size() - 1, "skin").c_str(), converted);
    return writeCheckedPack(pack, out, "dragon", platform);
}

}  // namespace es
