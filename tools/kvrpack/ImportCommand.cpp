// kvrpack import --as city|sky|dragon [MODEL] [OPTIONS] OUT.kvr
#include <sstream>

#include "base/OptionParser.h"
#include "kvrpack/Import.h"
#include "kvrpack/Kvrpack.h"
#include "kvrpack/PackDiagnosis.h"
#include "kvrpack/PackOutput.h"
#include "kvrpack/PackRole.h"

namespace es {

namespace {

// Splits at commas and lowers each word, to fit the lowered names that roleOf searches. Empty
// pieces are dropped: "Tower,,Roof" gives "tower" and "roof", and an empty value gives an empty
// list, which counts as no rule.
std::vector<std::string> words(const std::string& list) {
    std::vector<std::string> out;
    std::istringstream in(list);
    std::string word;
    while (std::getline(in, word, ',')) {
        if (!word.empty()) out.push_back(lowered(word));
    }
    return out;
}

// Reads import's options; false with `error` set for a bad value or one of another kind.
bool readOptions(const ToolArguments& args, PackRole role, ImportOptions& options,
                 std::string& error) {
    for (const std::string& option : args.importOptions) {
        // Splits at the first "=", so the value may hold more of them: "clip=fly=Wings" gives the
        // name "clip" and the value "fly=Wings". Without "=" the whole text is the name and the
        // value is empty.
        const size_t equals = option.find('=');
        const std::string name = option.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : option.substr(equals + 1);
        const bool city = name == "buildings" || name == "scenery" || name == "translucent";
        const bool dragon = name == "clip" || name == "mouth";
        if ((city && role != PackRole::City) || (dragon && role != PackRole::Dragon) ||
            (name == "image" && role != PackRole::Sky)) {
            error = "--" + name + " is an option of import --as " +
                    (city     ? "city"
                     : dragon ? "dragon"
                              : "sky") +
                    " only";
            return false;
        }
        if (name == "scale") {
            double scale = 0;
            if (!readReal("--scale", value, 0.0, 1e6, true, scale, error)) return false;
            options.hasScale = true;
            options.scale = static_cast<float>(scale);
        } else if (name == "buildings") {
            // A repeated list option replaces the earlier list, while each --clip is added to
            // those before it.
            options.buildings = words(value);
        } else if (name == "scenery") {
            options.scenery = words(value);
        } else if (name == "translucent") {
            options.translucent = words(value);
        } else if (name == "image") {
            options.image = value;
        } else if (name == "mouth") {
            options.mouth = value;
        } else if (name == "clip") {
            const size_t at = value.find('=');
            // Both sides must have text: "=Wings" fails at position 0 and "fly=" at the end.
            // Whether the clip and the animation exist is left to importDragon.
            if (at == std::string::npos || at == 0 || at + 1 == value.size()) {
                error = "--clip takes NAME=ANIMATION, not " + value;
                return false;
            }
            options.clips.emplace_back(value.substr(0, at), value.substr(at + 1));
        } else {
            // Whatever name is left lands here, so a new option needs its own branch above this
            // one, or it would turn on allowOutside.
            options.allowOutside = true;
        }
    }
    return true;
}

}  // namespace

int importPack(const ToolArguments& args, ToolPlatform& platform) {
    PackRole role = PackRole::Bare;
    if (!args.hasRole || !roleFromWord(args.role, role))
        return usageError("import needs --as city, sky or dragon");
    ImportOptions options;
    std::string error;
    if (!readOptions(args, role, options, error)) return usageError(error);
    const std::vector<std::string>& operands = args.operands;
    if (operands.empty() || operands.size() > 2)
        return usageError("import needs a model (a sky may have --image instead) and the output");
    // The last operand is the output. With only one the model is empty, which importCity and
    // importDragon answer with a usage error.
    const std::string model = operands.size() == 2 ? operands[0] : "";
    const std::string& out = operands.back();
    // This holds whatever --force says, since writing the output would replace the very file the
    // import reads. An empty name stands for an input that was not given.
    for (const std::string& input : {model, options.image}) {
        if (!input.empty() && sameFile(out, input))
            return fail(kExitUsage, "the output " + out + " is also the input " + input +
                                        "; nothing was written");
    }
    // Asked before the model is read, so a refused output costs no import work.
    const std::string refusal = outputRefusal(out, args.force, "");
    if (!refusal.empty()) return fail(kExitUsage, refusal);
    switch (role) {
        case PackRole::City: return importCity(model, options, out, platform);
        case PackRole::Sky: return importSky(model, options, out, platform);
        default: return importDragon(model, options, out, platform);
    }
}

}  // namespace es
