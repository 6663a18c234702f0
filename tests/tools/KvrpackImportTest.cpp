// kvrpack import on glTF files of our own writer, whose every value is known, and on real
// third-party models (Debian's assimp-testmodels): each import passes check and flies or stands
// in a headless run of the saver with its default settings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "assets/Ms3dModel.h"
#include "assets/PackFile.h"
#include "packwriter/FileBytes.h"
#include "packwriter/TgaWriter.h"
#include "support/ShippedData.h"
#include "tools/GltfWriter.h"
#include "tools/KvrpackRun.h"

namespace es {
namespace {

// Drives the pack tool's import command as a separate process and compares what it wrote and said
// with numbers worked out by hand. The write functions put a glTF model into the test's own
// folder, the fixture's kvrpack() runs the tool on it, and readPack() loads the finished pack so
// that joints, keys, groups and texture bytes can be compared. Refusals are judged by exit status,
// by a part of the error text and by the absence of an output file. The parameterised test at the
// end goes one step further: it swaps the imported pack into a copy of the shipped data and lets
// the headless program render from it.
constexpr float kPi = 3.14159265358979f;

// An empty part is found in any text, so table rows that expect no message can leave theirs as "".
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// types and entries run in parallel, indexed by entry number. Entry 0 is the model and the
// textures follow, so material m has its texture in entry m + 1.
struct ReadPack {
    Ms3dModel model;
    std::vector<uint32_t> types;
    std::vector<std::vector<unsigned char>> entries;
};

// Returns void because the ASSERT macros need it. A failed ASSERT leaves this function only: the
// caller carries on with whatever was filled in by then.
void readPack(const std::string& path, ReadPack& out) {
    PackFile pack;
    ASSERT_TRUE(pack.open(path.c_str())) << path;
    // The model is parsed from the pack's stream at its current position, so the seek has to come
    // first. The loop below fetches entry 0 once more as raw bytes, which keeps the indices of
    // entries equal to those of the directory.
    ASSERT_TRUE(pack.seekEntry(0));
    ASSERT_TRUE(out.model.read(pack.stream));
    for (uint32_t e = 0; e < pack.header.entryCount; ++e) {
        unsigned char* buffer = nullptr;
        ASSERT_TRUE(pack.readEntry(static_cast<int32_t>(e), buffer));
        out.types.push_back(pack.directory[e].type);
        // The buffer carries no length of its own, so the size comes from the directory. The bytes
        // are copied here because the buffer belongs to this loop and is freed on the next line.
        out.entries.emplace_back(buffer, buffer + pack.directory[e].size);
        delete[] buffer;
    }
}

// Joint names are compared as std::string, by content; two char arrays in EXPECT_EQ would be
// compared by address.
std::string jointName(const Ms3dJoint& joint) { return joint.name; }

// A box from lo to hi, two triangles a face (normals outward), no texture coordinates needed.
GltfMesh box(std::array<float, 3> lo, std::array<float, 3> hi, int material) {
    // Corners are not shared between faces, since each face needs its own normal: 6 faces of 4
    // vertices make 24 vertices and 36 indices.
    GltfMesh mesh;
    mesh.material = material;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const unsigned short first = static_cast<unsigned short>(mesh.positions.size());
            // Taking the axes in cyclic order makes u cross v point along +axis (for axis 0, y
            // cross z is x). The corners (lo,lo), (hi,lo), (hi,hi), (lo,hi) therefore run
            // counterclockwise as seen from the +axis side.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int corner = 0; corner < 4; ++corner) {
                std::array<float, 3> p{};
                p[axis] = side ? hi[axis] : lo[axis];
                p[u] = (corner == 1 || corner == 2) ? hi[u] : lo[u];
                p[v] = corner >= 2 ? hi[v] : lo[v];
                mesh.positions.push_back(p);
                std::array<float, 3> n{0, 0, 0};
                n[axis] = side ? 1.0f : -1.0f;
                mesh.normals.push_back(n);
                mesh.uvs.push_back(
                    {corner == 1 || corner == 2 ? 1.0f : 0.0f, corner >= 2 ? 1.0f : 0.0f});
            }
            const unsigned short a = first, b = first + 1, c = first + 2, d = first + 3;
            // On the low side the same corner order would face inwards, so b and c, then c and d,
            // change places to turn the winding round and match the normal.
            const std::array<unsigned short, 6> quad =
                side ? std::array<unsigned short, 6>{a, b, c, a, c, d}
                     : std::array<unsigned short, 6>{a, c, b, a, d, c};
            mesh.indices.insert(mesh.indices.end(), quad.begin(), quad.end());
        }
    }
    return mesh;
}

// GoogleTest builds a new fixture object for every test, so tests share no files. Within one test
// the tool's output files are reused from run to run; their text is already in the ToolRun by
// then.
class KvrpackImport : public testing::Test {
protected:
    TempFolder folder;
    std::string path(const std::string& name) const { return folder.file(name); }
    ToolRun kvrpack(const std::vector<std::string>& args) { return runKvrpack(folder, args); }

    // Three joints in a vertical chain (root, bend, head), one unit apart, and a strip of six
    // vertices up them; "bend" turns a quarter about z over one second.
    void writeStrip(const std::string& name) {
        GltfScene scene;
        // Translations are relative to the parent, so the joints stand at heights 0, 1 and 2. The
        // mesh node is a root of its own beside the skeleton, and its last two numbers name mesh 0
        // and skin 0.
        scene.nodes = {{"root", {0, 0, 0}, {0, 0, 0, 1}, {1}, -1, -1},
                       {"bend", {0, 1, 0}, {0, 0, 0, 1}, {2}, -1, -1},
                       {"head", {0, 1, 0}, {0, 0, 0, 1}, {}, -1, -1},
                       {"strip", {0, 0, 0}, {0, 0, 0, 1}, {}, 0, 0}};
        scene.roots = {0, 3};
        GltfMesh mesh;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 2; ++col) {
                // Vertices are numbered row * 2 + col and their height is the row, so v / 2 gives
                // a vertex's height back; the dragon test relies on this.
                mesh.positions.push_back({col ? 0.5f : -0.5f, static_cast<float>(row), 0});
                mesh.normals.push_back({0, 0, 1});
            }
        }
        // Rows 0: all root; 1: 0.6 bend, 0.4 root; 2: 0.75 head, 0.25 bend.
        mesh.joints = {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0},
                       {1, 0, 0, 0}, {2, 1, 0, 0}, {2, 1, 0, 0}};
        // In both blended rows one joint clearly outweighs the other, so the heaviest is never a
        // tie. Keeping only that one costs the four vertices of rows 1 and 2 some weight: 0.4 in
        // row 1 and 0.25 in row 2, hence the "at most 0.40" the test looks for.
        mesh.weights = {{1, 0, 0, 0},       {1, 0, 0, 0},         {0.6f, 0.4f, 0, 0},
                        {0.6f, 0.4f, 0, 0}, {0.75f, 0.25f, 0, 0}, {0.75f, 0.25f, 0, 0}};
        mesh.indices = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
        mesh.material = 0;
        scene.meshes = {mesh};
        scene.materials = {{"scales", {0.2f, 0.6f, 0.1f, 1}, ""}};
        scene.skinJoints = {0, 1, 2};
        // An inverse bind matrix takes a point from model space into the joint's space, so it
        // undoes the joint's height in the whole model (0, 1, 2), not its offset from the parent.
        scene.inverseBinds = {translationMatrix(0, 0, 0), translationMatrix(0, -1, 0),
                              translationMatrix(0, -2, 0)};
        // A quaternion holds the sine and cosine of half the angle: pi/4 here gives a turn of
        // pi/2.
        const float s = std::sin(kPi / 4), c = std::cos(kPi / 4);
        scene.tracks = {{"Fly", 1, {0.0f, 1.0f}, {{0, 0, 0, 1}, {0, 0, s, c}}}};
        ASSERT_TRUE(scene.write(path(name)));
    }

    // Two buildings (a tower with a TGA texture, a hall placed by its node and coloured by its
    // base colour) and a ground plane with a TGA stored top to bottom.
    void writeCity(const std::string& name, const std::string& uriPrefix = "") {
        // Three bytes are set and the rest are zero, so the rows are not all alike and a picture
        // turned over differs from its source.
        const unsigned char brick[4 * 4 * 3] = {200, 40, 30};
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(writeTga(brick, 4, 4, 24, TgaEncoding::Uncompressed, bytes));
        std::ofstream(path("brick.tga"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Byte 17 of a TGA header is the image descriptor, and its bit 0x20 says that the top row
        // is stored first. The pixel bytes stay as they are, so grass.tga is the brick picture
        // read upside down. brick.tga has to be written before this change.
        bytes[17] |= 0x20;  // top to bottom
        std::ofstream(path("grass.tga"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        GltfScene scene;
        // The hall's box starts at x = 0 and its node moves it by 20, so the import gets x from 20
        // to 40 right only if it applies the node's transform.
        scene.nodes = {{"tower", {0, 0, 0}, {0, 0, 0, 1}, {}, 0, -1},
                       {"hall", {20, 0, 0}, {0, 0, 0, 1}, {}, 1, -1},
                       {"ground", {0, 0, 0}, {0, 0, 0, 1}, {}, 2, -1}};
        scene.roots = {0, 1, 2};
        scene.meshes = {box({0, 0, 0}, {10, 30, 10}, 0), box({0, 5, 0}, {20, 15, 10}, 1),
                        box({-100, -1, -100}, {100, 0, 100}, 2)};
        // The pictures always go into the test's folder itself. A model written one folder deeper
        // needs "../" as its prefix to reach them.
        scene.materials = {{"brick", {1, 1, 1, 1}, uriPrefix + "brick.tga"},
                           {"stone", {0.5f, 0.25f, 1.0f, 1}, ""},
                           {"grass", {1, 1, 1, 1}, uriPrefix + "grass.tga"}};
        ASSERT_TRUE(scene.write(path(name)));
    }
};

TEST_F(KvrpackImport, ASkinnedStripBecomesADragonWithItsJointsKeysAndBindings) {
    writeStrip("strip.gltf");
    // The scale multiplies lengths and leaves angles alone: joints one unit apart end up 10 apart,
    // while the quarter turn stays a quarter turn. Only fly is given a source animation, which
    // leads to the notice about glide below.
    const ToolRun run = kvrpack({"import", "--as", "dragon", path("strip.gltf"), "--scale", "10",
                                 "--clip", "fly=Fly", path("d.kvr")});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    EXPECT_TRUE(contains(run.out, "the mouth (joint 25) is \"head\", found by its name (head)"))
        << run.out;
    EXPECT_TRUE(contains(run.out,
                         "4 of 6 vertices lost weight to their heaviest joint (at most "
                         "0.40 of a vertex's weight)"))
        << run.out;
    // This notice goes to the error stream although the run succeeds with status 0.
    EXPECT_TRUE(contains(run.err, "the clip glide has no source animation: it plays \"Fly\""))
        << run.err;
    EXPECT_TRUE(contains(run.out, "checking as the saver loads the dragon pack: ok")) << run.out;

    ReadPack pack;
    readPack(path("d.kvr"), pack);
    const Ms3dModel& m = pack.model;
    // The three source joints and 23 helpers (2 to 24) make 26. It is an ASSERT because the checks
    // below index joints up to 25.
    ASSERT_EQ(26, m.numJoints);
    // The mouth's chain first, helpers up to 24, the mouth at 25.
    struct JointRow {
        int index;
        const char* name;
        const char* parent;
        float y;  // bind position relative to the parent
    };
    const JointRow joints[] = {{0, "root", "", 0.0f},
                               {1, "bend", "root", 10.0f},
                               {2, "helper 2", "root", 0.0f},
                               {24, "helper 24", "root", 0.0f},
                               {25, "head", "bend", 10.0f}};
    for (const JointRow& row : joints) {
        const Ms3dJoint& j = m.joints[row.index];
        EXPECT_EQ(row.name, jointName(j)) << row.index;
        EXPECT_STREQ(row.parent, j.parentName) << row.index;
        EXPECT_FLOAT_EQ(row.y, j.position[1]) << row.index;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(0.0f, j.rotation[i], 1e-6f) << row.index;
    }
    // Only "bend" moves; the source second plays over each clip's frames, at 30 a second.
    for (int j = 0; j < 26; ++j) EXPECT_EQ(j == 1 ? 434 : 0, m.joints[j].numKeyFramesRot) << j;
    struct KeyRow {
        int key;
        float time;
        float angle;  // about z
    };
    // Key times are frame / 30. Keys 0 to 40 cover frames 50 to 90, so key 20 (frame 70) is
    // halfway through the turn, at pi/4. Key 41 starts the next clip at frame 190 with the angle
    // back at 0, and 35 frames later, at 225, that clip is halfway too: it is stretched over more
    // frames. Key 433, the last, completes the turn at frame 810.
    const KeyRow keys[] = {{0, 50.0f / 30, 0.0f},           {20, 70.0f / 30, kPi / 4},
                           {40, 90.0f / 30, kPi / 2},       {41, 190.0f / 30, 0.0f},
                           {41 + 35, 225.0f / 30, kPi / 4}, {433, 810.0f / 30, kPi / 2}};
    for (const KeyRow& row : keys) {
        const Ms3dKeyframe& key = m.joints[1].keyFramesRot[row.key];
        EXPECT_FLOAT_EQ(row.time, key.time) << row.key;
        EXPECT_NEAR(0.0f, key.value[0], 1e-5f) << row.key;
        EXPECT_NEAR(0.0f, key.value[1], 1e-5f) << row.key;
        EXPECT_NEAR(row.angle, key.value[2], 1e-5f) << row.key;
        // "bend" lies 10 above its parent, yet its translation keys are 0: they hold the offset
        // from the bind position, not the position itself.
        EXPECT_NEAR(0.0f, m.joints[1].keyFramesTrans[row.key].value[1], 1e-4f) << row.key;
    }
    // Each vertex follows its heaviest joint, at its rest position scaled.
    ASSERT_EQ(6, m.numVertices);
    // These are joint numbers in the pack, not in the source: the head was source joint 2 and is
    // now 25.
    const int8_t heaviest[] = {0, 0, 1, 1, 25, 25};
    for (int v = 0; v < 6; ++v) {
        EXPECT_EQ(heaviest[v], m.vertices[v].boneId) << v;
        // Integer division turns the vertex number into its row: vertices 4 and 5 are in row 2 and
        // stand at height 20.
        EXPECT_FLOAT_EQ(10.0f * static_cast<float>(v / 2), m.vertices[v].position[1]) << v;
    }
    EXPECT_FLOAT_EQ(30.0f, m.animationFps);
    EXPECT_EQ(3000, m.totalFrames);
    // No texture: four tinted skins of the base colour.
    ASSERT_EQ(5u, pack.entries.size());
    for (size_t e = 1; e < 5; ++e) EXPECT_EQ(uint32_t{kEntryTga}, pack.types[e]);
}

// A chain of `joints` joints with one triangle bound to the last (defined below).
void writeChain(const std::string& file, int joints, bool animated = true,
                const std::string& prefix = "bone");

// The mouth has to be joint 25 even when nothing comes before it, so helpers fill 0 to 24. There
// is no source joint to hang them on: helper 0 becomes a root, and the mouth is a second root.
// Vertices bound to source joint 0 must follow it to its new number.
TEST_F(KvrpackImport, ARigOfOneJointFliesWithHelpersBeforeItsMouth) {
    writeChain(path("one.gltf"), 1);
    const ToolRun run = kvrpack({"import", "--as", "dragon", path("one.gltf"), path("d.kvr")});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    ReadPack pack;
    readPack(path("d.kvr"), pack);
    ASSERT_EQ(26, pack.model.numJoints);
    EXPECT_STREQ("helper 0", pack.model.joints[0].name);
    EXPECT_STREQ("", pack.model.joints[0].parentName);
    EXPECT_STREQ("helper 0", pack.model.joints[24].parentName);
    EXPECT_STREQ("bone0", pack.model.joints[25].name);
    EXPECT_STREQ("", pack.model.joints[25].parentName);
    for (uint16_t v = 0; v < pack.model.numVertices; ++v)
        EXPECT_EQ(25, pack.model.vertices[v].boneId);
}

// The saver finds parents by names of 31 bytes: names alike that far are told apart.
TEST_F(KvrpackImport, JointNamesAlikeInTheirFirst31BytesAreToldApart) {
    // The prefix is 35 characters long, so bone0, bone1 and bone2 differ only in the 36th, well
    // past the limit.
    const std::string prefix = "Armature_with_a_very_long_name_bone";
    writeChain(path("long.gltf"), 3, true, prefix);
    const ToolRun run = kvrpack({"import", "--as", "dragon", path("long.gltf"), path("d.kvr")});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    EXPECT_TRUE(contains(run.out, "3 joints renamed")) << run.out;
    ReadPack pack;
    readPack(path("d.kvr"), pack);
    const Ms3dJoint* joints = pack.model.joints;
    EXPECT_EQ(prefix.substr(0, 31), jointName(joints[0]));
    // The suffix has to fit within the 31 bytes, so the name gives up two more characters: 29 + 2
    // = 31. The first joint keeps the plain cut name and still counts among the three renamed.
    EXPECT_EQ(prefix.substr(0, 29) + "#2", jointName(joints[1]));
    EXPECT_EQ(prefix.substr(0, 29) + "#3", jointName(joints[25]));
    // Parent names have to change together with the joints, or a child would no longer find its
    // parent.
    EXPECT_EQ(jointName(joints[0]), joints[1].parentName);
    EXPECT_EQ(jointName(joints[1]), joints[25].parentName);
}

TEST_F(KvrpackImport, ATexturedSceneBecomesACityWithItsRolesBoxesAndTextures) {
    writeCity("city.gltf");
    const ToolRun run = kvrpack({"import", "--as", "city", path("city.gltf"), path("c.kvr")});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    // One texture per material slot makes 9. The grass is the converted one, because its rows have
    // to be turned over; the brick is taken as it is.
    EXPECT_TRUE(contains(run.out,
                         "3 meshes → 3 groups: 2 buildings, 1 scenery, 0 translucent; "
                         "9 textures, 1 converted"))
        << run.out;

    ReadPack pack;
    readPack(path("c.kvr"), pack);
    const Ms3dModel& m = pack.model;
    ASSERT_EQ(3, m.numGroups);
    struct GroupRow {
        const char* name;
        int material;
        float lo[3], hi[3];  // extent of the group's vertices
    };
    // Materials are renumbered: the ground's was number 2 in the source and takes slot 7, while
    // the two buildings have slots 0 and 1.
    const GroupRow groups[] = {{"tower", 0, {0, 0, 0}, {10, 30, 10}},
                               {"hall", 1, {20, 5, 0}, {40, 15, 10}},
                               {"ground", 7, {-100, -1, -100}, {100, 0, 100}}};
    for (int g = 0; g < 3; ++g) {
        const Ms3dGroup& group = m.groups[g];
        EXPECT_STREQ(groups[g].name, group.name);
        EXPECT_EQ(groups[g].material, group.materialIndex) << g;
        // The limits start far outside the scene, so the first vertex replaces them. A group
        // without triangles would keep them and fail the comparison.
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (uint16_t t = 0; t < group.numTriangles; ++t) {
            // A group lists triangles, not vertices, so its extent is gathered through the corners
            // of its triangles.
            for (uint16_t v : m.triangles[group.triangleIndices[t]].vertexIndices) {
                for (int i = 0; i < 3; ++i) {
                    lo[i] = std::min(lo[i], m.vertices[v].position[i]);
                    hi[i] = std::max(hi[i], m.vertices[v].position[i]);
                }
            }
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(groups[g].lo[i], lo[i]) << g;
            EXPECT_FLOAT_EQ(groups[g].hi[i], hi[i]) << g;
        }
    }
    // One entry per material: the brick TGA as it was, the stone's plain colour, grey fillers,
    // the grass rewritten bottom to top.
    ASSERT_EQ(10u, pack.entries.size());
    std::vector<unsigned char> brick;
    ASSERT_TRUE(readFileBytes(path("brick.tga"), brick));
    EXPECT_EQ(brick, pack.entries[1]);
    ASSERT_EQ(brick.size(), pack.entries[8].size());
    // Bits 0x10 and 0x20 of the descriptor give the order of columns and rows; with both clear,
    // the picture is stored from the bottom left.
    EXPECT_EQ(0, pack.entries[8][17] & 0x30) << "the grass TGA, rewritten bottom to top";
    // After the 18 header bytes a row takes 4 * 3 = 12 bytes, so the fourth stored row starts at
    // 18 + 36 = 54. The row that was stored first must now be there.
    EXPECT_EQ(brick[18], pack.entries[8][18 + 3 * 4 * 3]) << "its top row now comes last";
    // The hall's plain colour: a cell of the colours' texture (8 x 8, a 4-pixel cell for each of
    // the three materials), which all its corners map to.
    const Ms3dTriangle& hall = m.triangles[m.groups[1].triangleIndices[0]];
    // Stone is the second cell of the upper row: columns 4 to 7, rows 0 to 3 from the top. Its
    // centre is (6, 2), and 6 / 8 = 0.75, 2 / 8 = 0.25. Mapping to the centre keeps filtering away
    // from the neighbouring cells.
    EXPECT_FLOAT_EQ(0.75f, hall.s[0]);
    EXPECT_FLOAT_EQ(0.25f, hall.t[0]);
    const std::vector<unsigned char>& colours = pack.entries[2];
    ASSERT_EQ(18u + 8 * 8 * 3, colours.size());
    // Rows are stored from the bottom, so row 2 from the top is row 7 - 2 = 5 in the file.
    const size_t stone = 18 + (5 * 8 + 6) * 3;  // column 6, row 2 from the top, stored 5th
    EXPECT_EQ(255, colours[stone]);             // blue first
    // The base colour is scaled to bytes and rounded: 0.25 * 255 = 63.75 gives 64, and 0.5 * 255 =
    // 127.5 gives 128.
    EXPECT_EQ(64, colours[stone + 1]);
    EXPECT_EQ(128, colours[stone + 2]);
    for (size_t e = 1; e < 10; ++e) EXPECT_EQ(uint32_t{kEntryTga}, pack.types[e]) << e;
}

// Needs at least one joint, as the triangle is bound to number joints - 1. Joint j stands at
// height j, each the only child of the one before, so the last lies joints - 1 levels below the
// root.
void writeChain(const std::string& file, int joints, bool animated, const std::string& prefix) {
    GltfScene scene;
    for (int j = 0; j < joints; ++j) {
        scene.nodes.push_back(
            {prefix + std::to_string(j), {0, j ? 1.0f : 0.0f, 0}, {0, 0, 0, 1}, {}, -1, -1});
        if (j) scene.nodes[j - 1].children = {j};
        scene.skinJoints.push_back(j);
        scene.inverseBinds.push_back(translationMatrix(0, -static_cast<float>(j), 0));
    }
    scene.nodes.push_back({"mesh", {0, 0, 0}, {0, 0, 0, 1}, {}, 0, 0});
    // The mesh node was added after the joints, so its index equals their count.
    scene.roots = {0, joints};
    GltfMesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const unsigned short last = static_cast<unsigned short>(joints - 1);
    mesh.joints = {{last, 0, 0, 0}, {last, 0, 0, 0}, {last, 0, 0, 0}};
    mesh.weights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    mesh.indices = {0, 1, 2};
    scene.meshes = {mesh};
    // Without a track the file has a skeleton but no animation, which the dragon import must
    // refuse. The track turns the first joint by a quarter about y.
    if (animated)
        scene.tracks = {{"Fly", 0, {0.0f, 1.0f}, {{0, 0, 0, 1}, {0, 0.7071068f, 0, 0.7071068f}}}};
    ASSERT_TRUE(scene.write(file));
}

// Two meshes of 40000 vertices each: more than one MS3D model holds.
void writeHuge(const std::string& file) {
    // A mesh of 40000 vertices still fits 16-bit indices; only both together pass 65535.
    GltfScene scene;
    GltfMesh mesh;
    for (int v = 0; v < 40000; ++v) {
        mesh.positions.push_back({static_cast<float>(v % 200), static_cast<float>(v / 200), 0});
        mesh.normals.push_back({0, 0, 1});
    }
    // v takes the even numbers from 0 to 39798, which makes 19900 triangles a mesh and 39800 in
    // all. They use vertices 0 to 39799 and, of the last row, only the 100 even ones: 39900 a
    // mesh, or 79800 in all, the number the refusal must name.
    for (int v = 0; v + 201 < 40000; v += 2) {
        const unsigned short a = static_cast<unsigned short>(v);
        mesh.indices.insert(mesh.indices.end(), {a, static_cast<unsigned short>(a + 1),
                                                 static_cast<unsigned short>(a + 200)});
    }
    scene.meshes = {mesh, mesh};
    scene.nodes = {{"a", {0, 0, 0}, {0, 0, 0, 1}, {}, 0, -1},
                   {"b", {0, 0, 5}, {0, 0, 0, 1}, {}, 1, -1}};
    scene.roots = {0, 1};
    ASSERT_TRUE(scene.write(file));
}

TEST_F(KvrpackImport, BadInputEndsWithAMessageAndExitOne) {
    writeChain(path("chain.gltf"), 130);
    writeChain(path("deep.gltf"), 40);
    writeChain(path("still.gltf"), 3, false);
    writeHuge(path("huge.gltf"));
    writeStrip("strip.gltf");
    writeCity("city.gltf");
    // The folder has to exist before a model can be written into it.
    std::filesystem::create_directory(path("sub"));
    writeCity("sub/escape.gltf", "../");
    {
        // A model whose buffer lies outside its folder.
        std::string json = fileText(path("city.gltf"));
        // 13 is the length of "city.gltf.bin". Only the buffer's reference is changed; the texture
        // names still mean files beside the model, which matters for the last run of this test.
        json.replace(json.find("city.gltf.bin"), 13, "../city.gltf.bin");
        std::ofstream(path("sub/buffer.gltf")) << json;
    }
    std::ofstream(path("junk.gltf")) << "{ not a model";
    std::ofstream(path("empty.obj")) << "# nothing\n";
    // A model without faces, and one whose texture is not a picture.
    std::ofstream(path("points.obj")) << "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1 2 3\n";
    std::filesystem::create_directory(path("junk"));
    // brick.tga is left out of the copy, and a text file takes its place below. The rest of the
    // model stays valid, so the texture alone causes the refusal.
    for (const char* file : {"city.gltf", "city.gltf.bin", "grass.tga"})
        std::filesystem::copy_file(path(file), path(std::string("junk/") + file));
    std::ofstream(path("junk/brick.tga")) << "not a picture";
    // Status 2 stands for a wrong command line or an input file that is not there, 1 for a model
    // that was looked into and refused. A --mouth or --clip value that the model does not know is
    // therefore 1, while an unknown clip name is 2.
    struct Row {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Row rows[] = {
        {{"--as", "city", path("junk.gltf")}, 1, "assimp cannot read it"},
        {{"--as", "city", path("empty.obj")}, 1, "assimp cannot read it"},
        {{"--as", "city", path("points.obj")}, 1, "no meshes of triangles"},
        {{"--as", "city", path("junk/city.gltf")}, 1, "the texture \"brick.tga\" of material 0"},
        {{"--as", "city", path("missing.gltf")}, 2, "cannot be read"},
        {{"--as", "dragon", path("city.gltf")}, 1, "the model has no skeleton"},
        {{"--as", "dragon", path("strip.gltf"), "--mouth", "tail"},
         1,
         "--mouth tail names no joint"},
        {{"--as", "dragon", path("strip.gltf"), "--clip", "fly=Swim"},
         1,
         "--clip fly=Swim names no animation"},
        {{"--as", "dragon", path("strip.gltf"), "--clip", "run=Fly"},
         2,
         "the clips are fly, glide, flame and hover"},
        {{"--as", "city", path("city.gltf"), "--mouth", "head"},
         2,
         "--mouth is an option of import --as dragon only"},
        {{"--as", "sky", path("city.gltf"), "--image", path("brick.tga")},
         2,
         "either a model or --image"},
        {{"--as", "city", path("sub/escape.gltf")}, 1, "lies outside the model's folder"},
        {{"--as", "city", path("sub/buffer.gltf")}, 1, "outside the model's folder"},
        {{"--as", "city", path("city.gltf"), "--scale", "0"}, 2, "--scale must be"},
        {{"--as", "dragon", path("chain.gltf")}, 1, "the dragon would have 130 joints"},
        {{"--as", "dragon", path("deep.gltf")},
         1,
         "the mouth \"bone39\" lies 39 joints below the root"},
        {{"--as", "dragon", path("still.gltf")}, 1, "the model has no animations"},
        {{"--as", "city", path("huge.gltf")},
         1,
         "the meshes hold 79800 vertices and 39800 triangles; an MS3D model holds at most 65535"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = {"import"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        args.push_back(path("out.kvr"));
        const ToolRun run = kvrpack(args);
        // args[2] is the input model in every row, which tells the rows apart in a failure
        // message.
        EXPECT_EQ(row.status, run.status) << row.args[2] << "\n" << run.err;
        EXPECT_TRUE(contains(run.err, row.message)) << row.args[2] << "\n" << run.err;
        EXPECT_TRUE(contains(run.err, "kvrpack: ")) << run.err;
        // All rows share one output name, so a file left by one row would fail the later ones as
        // well. The runs that may write it come after the loop for the same reason.
        EXPECT_FALSE(std::filesystem::exists(path("out.kvr"))) << row.args[2];
    }
    // The reference out of the model's folder is read only when the user allows it.
    const ToolRun allowed = kvrpack(
        {"import", "--as", "city", path("sub/escape.gltf"), "--allow-outside", path("out.kvr")});
    EXPECT_EQ(0, allowed.status) << allowed.err;
    // Here the option lets the buffer be read, but the textures are looked for in sub/, where
    // there are none, so the import still fails, now for another reason.
    const ToolRun buffer = kvrpack(
        {"import", "--as", "city", path("sub/buffer.gltf"), "--allow-outside", path("out.kvr")});
    EXPECT_EQ(1, buffer.status) << "its textures are beside the buffer, not the model";
    EXPECT_TRUE(contains(buffer.err, "brick.tga\" of material 0 \"brick\" cannot be found"))
        << buffer.err;
}

// The output follows create's rules: a model or any other file that is not a pack is not
// replaced without --force, and a FIFO or a link to a device never is.
TEST_F(KvrpackImport, WritesOnlyNewFilesAndPacks) {
    writeStrip("strip.gltf");
    const std::vector<unsigned char> notes = {'n', 'o', 't', 'e', 's'};
    ASSERT_TRUE(writeFileBytes(path("notes.kvr"), notes));
    // Opening a FIFO for writing blocks until someone reads it. A tool that opened it would hang
    // until the time limit of runKvrpack() and fail this row by its status.
    ASSERT_EQ(0, mkfifo(path("fifo.kvr").c_str(), 0600));
    std::filesystem::create_symlink("/dev/null", path("null.kvr"));
    struct Row {
        const char* output;
        bool force;
        int status;
        const char* said;
    };
    // The order matters for notes.kvr: the refusal has to come while it is still a text file,
    // because the last row replaces it with a pack.
    const Row rows[] = {
        {"notes.kvr", false, 2,
         "is not a pack: it does not begin with \"KVRF\"; nothing was written"},
        {"fifo.kvr", true, 2, "is a FIFO; nothing was written, not even with --force"},
        {"null.kvr", true, 2, "is a character device; nothing was written, not even with --force"},
        {"notes.kvr", true, 0, ""},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = {"import", "--as", "dragon", path("strip.gltf"),
                                         path(row.output)};
        if (row.force) args.push_back("--force");
        const ToolRun run = kvrpack(args);
        EXPECT_EQ(row.status, run.status) << row.output << "\n" << run.err;
        EXPECT_TRUE(contains(run.err, row.said)) << row.output << "\n" << run.err;
    }
    // Refusing is not enough: the FIFO and the link must still be what they were, not replaced by
    // a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(path("fifo.kvr")));
    EXPECT_EQ("/dev/null", std::filesystem::read_symlink(path("null.kvr")).string());
    // The forced run must have left a complete dragon pack where the notes were.
    EXPECT_EQ(0, kvrpack({"check", "--as", "dragon", path("notes.kvr")}).status);
}

// Ends with a slash, so that a model's path can be appended directly.
const char kModels[] = "/usr/share/assimp/models/";

// Why the real models cannot be read, or "" when they are installed.
std::string missingModels() {
    // Returns the reason instead of skipping by itself, because GTEST_SKIP only leaves the
    // function it stands in. The tests call it first and are reported as skipped, not as failed.
    if (std::filesystem::exists(kModels)) return "";
    return std::string("assimp-testmodels is not installed (no ") + kModels +
           "): the real third-party models cannot be imported";
}

TEST_F(KvrpackImport, RefusesAModelWhoseCoordinatesAreNotFinite) {
    if (const std::string why = missingModels(); !why.empty()) GTEST_SKIP() << why;
    const ToolRun run =
        kvrpack({"import", "--as", "city",
                 std::string(kModels) + "glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb",
                 path("c.kvr")});
    EXPECT_EQ(1, run.status);
    EXPECT_TRUE(contains(run.err, "are not finite numbers")) << run.err;
}

// Real models of other people's tools, imported, checked and shown.
struct ThirdParty {
    const char* file;  // under the package's model folder
    const char* role;
    const char* pack;  // the file name the saver loads it by
    std::vector<std::string> options;
    const char* note = "";  // a line the import must print
};

class KvrpackImportThirdParty : public KvrpackImport,
                                public testing::WithParamInterface<ThirdParty> {};

TEST_P(KvrpackImportThirdParty, ImportsChecksAndShows) {
    if (const std::string why = missingModels(); !why.empty()) GTEST_SKIP() << why;
    const std::string models = kModels;
    const ThirdParty& model = GetParam();
    // The model's own options go between the input and the output file, which stays last.
    std::vector<std::string> args = {"import", "--as", model.role, models + model.file};
    args.insert(args.end(), model.options.begin(), model.options.end());
    args.push_back(path(model.pack));
    const ToolRun run = kvrpack(args);
    ASSERT_EQ(0, run.status) << run.out << run.err;
    EXPECT_TRUE(contains(run.out, model.note)) << run.out;
    const ToolRun check = kvrpack({"check", path(model.pack)});
    EXPECT_EQ(0, check.status) << check.out;
    EXPECT_EQ("ok\n", check.out);

    // A data folder of the shipped packs with the imported one in its place.
    const std::string data = path("data") + "/";
    std::filesystem::create_directory(data);
    // All three packs are copied first, so the two that were not imported are there for the run as
    // well.
    for (const char* shipped : {"c.kvr", "b1.kvr", "d.kvr"}) {
        std::filesystem::copy_file(test::shippedData() + "/" + shipped, data + shipped);
    }
    // The shipped pack of that name is already in place, and copy_file reports an existing target
    // as an error unless told to overwrite it.
    std::filesystem::copy_file(path(model.pack), data + model.pack,
                               std::filesystem::copy_options::overwrite_existing);
    // env -i keeps the user's environment out, and the config folder is one this test never
    // creates, so no saved settings can change the run. The seed and the fixed step make it
    // repeatable. With 40 frames and a shot every 40, the single picture expected is frame 40.
    const std::string command = "env -i XDG_CONFIG_HOME='" + path("config") + "' '" +
                                HEADLESS_PATH + "' --seed 5 --fixed-dt 0.05 --frames 40 " +
                                "--size 160x120 --data '" + data + "' --shots '" + path("shots") +
                                "' --shot-every 40 >'" + path("run.txt") + "' 2>&1";
    // The program's output went to a file, so its text is added here to explain a failure.
    EXPECT_EQ(0, std::system(command.c_str())) << fileText(path("run.txt"));
    EXPECT_TRUE(std::filesystem::exists(path("shots/frame-000040.png")));
}

INSTANTIATE_TEST_SUITE_P(
    Models, KvrpackImportThirdParty,
    testing::Values(
        ThirdParty{"glTF2/simple_skin/simple_skin.gltf", "dragon", "d.kvr", {}},
        ThirdParty{"FBX/animation_with_skeleton.fbx", "dragon", "d.kvr", {}},
        ThirdParty{"OBJ/spider.obj",
                   "city",
                   "c.kvr",
                   {"--scale", "4"},
                   "19 meshes → 19 groups: 19 buildings, 0 scenery, 0 translucent; "
                   "9 textures, 3 converted"},
        ThirdParty{"glTF2/BoxTextured-glTF/BoxTextured.gltf", "city", "c.kvr", {"--scale", "40"}},
        ThirdParty{"glTF2/BoxTextured-glTF-Binary/BoxTextured.glb",
                   "sky",
                   "b1.kvr",
                   {},
                   "the sky is turned inside out"}),
    [](const testing::TestParamInfo<ThirdParty>& info) {
        // Test names must be unique within the suite. BoxTextured occurs twice, as .gltf and .glb,
        // and the role in front tells them apart: city_BoxTextured and sky_BoxTextured.
        std::string name = std::string(info.param.role) + "_" +
                           std::filesystem::path(info.param.file).stem().string();
        for (char& c : name) {
            // GoogleTest accepts only letters, digits and underscores in these names. The cast is
            // needed because isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

}  // namespace
}  // namespace es
