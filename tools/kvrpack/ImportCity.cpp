// kvrpack import --as city: every mesh a group, each group a building, scenery or translucent by
// the user's rule or the default one, and one material per source material in the slot its role
// asks for: buildings 0 to 6, scenery 7 and 9 up, translucent 8.
#include <cstdio>
#include <map>

#include "assets/Ms3dModel.h"
#include "city/City.h"
#include "kvrpack/Import.h"
#include "kvrpack/Kvrpack.h"
#include "kvrpack/TextOut.h"
#include "packwriter/PackWriter.h"

namespace es {

namespace {

// The order counts: importCity uses the value as an index into counts, and its closing line prints
// counts[0], [1] and [2] as buildings, scenery and translucent.
enum class Role { Building, Scenery, Translucent };

const char* roleWord(Role role) {
    switch (role) {
        case Role::Building: return "building";
        case Role::Scenery: return "scenery";
        default: return "translucent";
    }
}

// Names that mark scenery when the user gives no rule.
const std::vector<std::string> kSceneryWords = {"ground", "terrain", "floor", "road",
                                                "street", "water",   "grass", "plane"};
// Slot 7, just below the translucent 8, is kept for the first scenery material, which leaves 8 - 1
// = 7 slots for the buildings.
constexpr int32_t kBuildingSlots = kTranslucentMaterial - 1;  // materials 0 to 6
// A signed byte goes up to 127, so the slots run from 0 to 127.
constexpr int32_t kMaxMaterials = 128;
// Untextured building materials share one slot, whose texture holds their base colours.
constexpr int64_t kColourSlot = -2;  // a group's material is one signed byte

// One mesh as one node uses it. A mesh that two nodes refer to gives two instances, each placed by
// its own node and perhaps with another role, since roleOf reads the node's name too.
struct Instance {
    const aiNode* node;
    uint32_t mesh;
    Role role;
};

// The user's words are tried first, translucent before scenery before building, so with
// --translucent=glass and --buildings=tower a mesh named "glass tower" is translucent. Opacity and
// kSceneryWords decide only when the user gave no rule at all.
Role roleOf(const ImportSource& source, const ImportOptions& options, const aiNode* node,
            const aiMesh* mesh) {
    // The line breaks keep a word from matching across the end of one name and the start of the
    // next. Lower case fits the user's lists, which words() lowers as well.
    const std::string names =
        lowered(std::string(node->mName.C_Str()) + "\n" + mesh->mName.C_Str() + "\n" +
                source.materialName(mesh->mMaterialIndex));
    const bool ruled =
        !options.buildings.empty() || !options.scenery.empty() || !options.translucent.empty();
    if (containsAny(names, options.translucent)) return Role::Translucent;
    if (containsAny(names, options.scenery)) return Role::Scenery;
    if (containsAny(names, options.buildings)) return Role::Building;
    // A mesh that no rule matches takes the role the user left open: with --buildings given it is
    // scenery, with only --scenery or --translucent given it is a building.
    if (ruled) return options.buildings.empty() ? Role::Building : Role::Scenery;
    if (source.opacity(mesh->mMaterialIndex) < 1.0f) return Role::Translucent;
    return containsAny(names, kSceneryWords) ? Role::Scenery : Role::Building;
}

// Goes depth first, a node's own meshes before its children's. This order decides which material
// gets which slot and how the groups are numbered. A mesh that ofTriangles turns down makes no
// group.
void collect(const ImportSource& source, const ImportOptions& options, const aiNode* node,
             std::vector<Instance>& out) {
    for (uint32_t i = 0; i < node->mNumMeshes; ++i) {
        const uint32_t m = node->mMeshes[i];
        const aiMesh* mesh = source.scene->mMeshes[m];
        if (ofTriangles(mesh)) out.push_back({node, m, roleOf(source, options, node, mesh)});
    }
    for (uint32_t c = 0; c < node->mNumChildren; ++c)
        collect(source, options, node->mChildren[c], out);
}

}  // namespace

int importCity(const std::string& modelPath, const ImportOptions& options, const std::string& out,
               ToolPlatform& platform) {
    if (modelPath.empty()) return usageError("import --as city needs a model");
    ImportSource source;
    source.allowOutside = options.allowOutside;
    if (int code = source.open(modelPath, false)) return code;
    const float scale = options.hasScale ? options.scale : 1.0f;
    std::printf(
        "%s: scale %s: the saver's city is in metres (its buildings stand 10 to 150 "
        "units tall within 400 units of the centre, on the ground at y = 0, +y up)\n",
        modelPath.c_str(), decimal(scale).c_str());

    std::vector<Instance> instances;
    collect(source, options, source.scene->mRootNode, instances);

    // Slots: source materials by role, in the order their groups come.
    std::map<std::pair<Role, uint32_t>, int32_t> slotOf;
    // -1 an unused filler, kColourSlot the buildings' colours.
    std::vector<int64_t> sourceOfSlot(kTranslucentMaterial + 1, -1);
    int32_t buildings = 0, sceneryTaken = 0, colours = -1;
    size_t counts[3] = {0, 0, 0};
    // All slots are settled before the first group is built, so too many materials end the import
    // early. The key is role and material together: one source material used on a building and on
    // scenery takes two slots, because each role has its own range.
    for (const Instance& instance : instances) {
        ++counts[static_cast<int>(instance.role)];
        const uint32_t material = source.scene->mMeshes[instance.mesh]->mMaterialIndex;
        const auto key = std::make_pair(instance.role, material);
        if (slotOf.count(key)) continue;
        int32_t slot = 0;
        const bool coloured = instance.role == Role::Building && !source.textured(material);
        // Later untextured building materials go to the slot the first one took, so ten plain
        // colours use up one of the seven building slots.
        if (coloured && colours >= 0) {
            slotOf[key] = colours;
            continue;
        }
        if (instance.role == Role::Building) {
            if (buildings == kBuildingSlots)
                return fail(kExitInvalid,
                            modelPath + ": the buildings use more than " +
                                std::to_string(kBuildingSlots) + " materials; a city's buildings " +
                                "take materials 0 to 6, one for each texture and one for all " +
                                "their plain colours (mark some as scenery with --scenery, or " +
                                "let buildings share textures)");
            slot = buildings++;
            if (coloured) colours = slot;
        } else if (instance.role == Role::Translucent) {
            slot = kTranslucentMaterial;
            // The first translucent material claims slot 8 and supplies its texture or its colour
            // and opacity. Later ones are only mapped to it.
            if (sourceOfSlot[slot] >= 0) {
                std::printf(
                    "%s: material \"%s\" is drawn with material 8's texture, since "
                    "every translucent group shares material 8\n",
                    modelPath.c_str(), source.materialName(material).c_str());
                slotOf[key] = slot;
                continue;
            }
        } else {
            // The first scenery material takes 7. Slot 8 is the translucent one, so the second
            // takes 8 + 1 = 9, the third 10 and so on.
            slot =
                sceneryTaken == 0 ? kTranslucentMaterial - 1 : kTranslucentMaterial + sceneryTaken;
            ++sceneryTaken;
        }
        // Must come before the slot is narrowed to int8_t for beginGroup. The 121st scenery
        // material is the first refused, as it would take slot 8 + 120 = 128.
        if (slot >= kMaxMaterials)
            return fail(kExitInvalid, modelPath + ": the city would need " +
                                          std::to_string(slot + 1) + " materials; a group " +
                                          "names its material in one signed byte, so at most 128");
        if (slot >= static_cast<int32_t>(sourceOfSlot.size())) sourceOfSlot.resize(slot + 1, -1);
        sourceOfSlot[slot] = coloured ? kColourSlot : material;
        slotOf[key] = slot;
    }
    std::vector<Uv> centres;
    const Image palette = source.palette(centres);

    MeshBuilder builder;
    for (const Instance& instance : instances) {
        const aiMesh* mesh = source.scene->mMeshes[instance.mesh];
        const std::string name = meshLabel(instance.node, mesh, instance.mesh);
        // The loop above entered every pair of role and material, so this lookup finds its entry
        // and adds none.
        const int32_t slot = slotOf[{instance.role, mesh->mMaterialIndex}];
        builder.beginGroup(name, static_cast<int8_t>(slot));
        // Groups in the colour slot share one texture, so each is given the palette position of
        // its own source material in place of the mesh's coordinates. Without such a slot colours
        // stays -1, which no group's slot equals.
        const Uv* colour = slot == colours ? &centres[mesh->mMaterialIndex] : nullptr;
        if (int code = source.append(
                builder, mesh, placeMesh(mesh, globalTransform(instance.node), scale), colour))
            return code;
        std::printf("  group %zu \"%s\": %s, material %d\n", builder.groups.size() - 1,
                    name.c_str(), roleWord(instance.role), slot);
    }

    PackWriter pack;
    std::vector<ImportedTexture> textures;
    size_t converted = 0, fillers = 0;
    // Materials and textures are pushed in slot order, so their position is the number the groups
    // carry. Leaving a slot out would shift all the later ones, which is why unused slots get a
    // filler.
    for (size_t slot = 0; slot < sourceOfSlot.size(); ++slot) {
        ModelMaterial material;
        ImportedTexture texture;
        if (sourceOfSlot[slot] == kColourSlot) {
            material.name = "colours";
            tgaTexture(palette, texture);
        } else if (sourceOfSlot[slot] < 0) {
            material.name = "unused";
            texture = plainTexture(Colour{0.5f, 0.5f, 0.5f}, 1.0f);
            ++fillers;
        } else {
            const uint32_t m = static_cast<uint32_t>(sourceOfSlot[slot]);
            // 31 bytes leave room for the closing zero in the MS3D format's 32-byte name field.
            material.name = source.materialName(m).substr(0, 31);
            bool found = false;
            if (int code = source.texture(m, platform, texture, found)) return code;
            if (!found) {
                // Only slot 8 keeps the material's opacity. Scenery without a texture is made with
                // opacity 1, whatever its source material says.
                texture = plainTexture(source.baseColour(m),
                                       slot == kTranslucentMaterial ? source.opacity(m) : 1.0f);
            } else if (texture.converted) {
                ++converted;
            }
        }
        builder.materials.push_back(material);
        textures.push_back(std::move(texture));
    }
    // With two building materials and one scenery material, slots 0, 1 and 7 are taken, so 2 to 6
    // and 8 are fillers: six in all.
    if (fillers > 0)
        std::printf(
            "%s: %s of no source material given a plain grey texture, since the city "
            "binds materials 0 to 8\n",
            modelPath.c_str(), counted(fillers, "slot").c_str());

    Ms3dModel model;
    if (!builder.toStillModel(model) || !addModel(pack, model))
        return fail(kExitInvalid, source.tooLarge());
    // The textures follow the model in slot order. Their bytes are moved into the pack, so after
    // this loop the list serves only for its count.
    for (ImportedTexture& texture : textures)
        pack.add(texture.type, texture.alphaMode, std::move(texture.bytes));
    std::printf("%s → %s: %zu buildings, %zu scenery, %zu translucent; %s, %zu converted\n",
                counted(instances.size(), "mesh", "meshes").c_str(),
                counted(instances.size(), "group").c_str(), counts[0], counts[1], counts[2],
                counted(textures.size(), "texture").c_str(), converted);
    return writeCheckedPack(pack, out, "city", platform);
}

}  // namespace es
