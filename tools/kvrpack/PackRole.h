// What a pack is for in the show, and the show's own rules for each: the city ("c.kvr"), the sky
// dome ("b1.kvr") and the dragons ("d.kvr") are built by the city's and the world's build steps,
// run here on the pack as the saver runs them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace es {

struct Ms3dModel;
struct TextureEntry;

enum class PackRole { Bare, City, Sky, Dragon };

// The role the saver gives a file of that name, or Bare.
PackRole roleFromName(const std::string& path);
// "city", "sky" or "dragon"; false for any other word.
bool roleFromWord(const std::string& word, PackRole& role);
// "the city pack", "the sky pack", "the dragon pack" or "a bare pack".
const char* roleName(PackRole role);

struct RoleVerdict {
    std::string message;  // the show's reason for refusing the pack, "" when it is accepted
    std::string detail;   // the record and the value at fault, when known
    std::vector<std::string> warnings;
};

// Applies the role's rules to the pack at `path`, which loadPack has already loaded into `model`
// and `textures` (the world's own steps may change the model). Needs a current OpenGL context.
// A bare pack has no rules beyond loading.
void checkRole(const std::string& path, PackRole role, Ms3dModel& model,
               const TextureEntry* textures, int32_t textureCount, RoleVerdict& verdict);

}  // namespace es
