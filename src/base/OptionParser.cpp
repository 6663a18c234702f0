#include "base/OptionParser.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace es {

namespace {

bool isChoice(const KnownOption& known, const std::string& word) {
    if (!known.choices) return false;
    const char* p = known.choices;
    while (*p) {
        const char* end = std::strchr(p, '|');
        const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (word.size() == length && word.compare(0, length, p, length) == 0) return true;
        p += length + (end ? 1 : 0);
    }
    return false;
}

std::string realText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

bool OptionWord::is(const char* name) const { return known && std::strcmp(known->name, name) == 0; }

std::string OptionWord::option() const { return known ? std::string("--") + known->name : value; }

OptionParser::OptionParser(const char* programName, bool oneDashToo)
    : program(programName), singleDash(oneDashToo) {}

void OptionParser::add(const KnownOption* table, size_t tableSize) {
    for (size_t i = 0; i < tableSize; ++i) knownOptions.push_back(&table[i]);
}

void OptionParser::start(int argc, const char* const* argv, int first) {
    count = argc;
    words = argv;
    index = first;
    optionsEnded = false;
}

const KnownOption* OptionParser::find(const std::string& name) const {
    for (const KnownOption* known : knownOptions) {
        if (name == known->name) return known;
    }
    return nullptr;
}

std::string OptionParser::unknown(const std::string& word) const {
    return "unknown option " + word + " (see " + program + " --help)";
}

bool OptionParser::next(OptionWord& word, std::string& error) {
    error.clear();
    word = OptionWord{};
    if (index >= count) return false;
    const std::string text = words[index++];
    if (!optionsEnded && text == "--") {
        optionsEnded = true;
        return next(word, error);
    }
    // "-" alone is an operand (a file name by convention); so is everything after "--".
    const bool twoDashes = text.size() > 2 && text.compare(0, 2, "--") == 0;
    const bool oneDash = !twoDashes && text.size() > 1 && text[0] == '-';
    if (optionsEnded || (!twoDashes && !oneDash)) {
        word.value = text;
        return true;
    }
    std::string name = text.substr(twoDashes ? 2 : 1);
    const size_t equals = name.find('=');
    if (equals != std::string::npos) {
        word.hasValue = true;
        word.value = name.substr(equals + 1);
        name.erase(equals);
    }
    // One dash names an option only where one-dash options are the convention, or for a single
    // letter ("-h").
    const KnownOption* known = oneDash && !singleDash && name.size() != 1 ? nullptr : find(name);
    if (!known) {
        error = unknown(equals == std::string::npos ? text : text.substr(0, text.find('=')));
        return false;
    }
    word.known = known;
    const std::string shown = word.option();
    switch (known->value) {
        case OptionValue::Flag:
            if (word.hasValue) {
                error = shown + " takes no value (see " + program + " --help)";
                return false;
            }
            break;
        case OptionValue::Required:
            if (!word.hasValue) {
                if (index >= count) {
                    error = shown + " needs a value (see " + program + " --help)";
                    return false;
                }
                word.hasValue = true;
                word.value = words[index++];
            }
            break;
        case OptionValue::Choice:
            if (!word.hasValue && index < count && isChoice(*known, words[index])) {
                word.hasValue = true;
                word.value = words[index++];
            }
            break;
    }
    return true;
}

bool readInteger(const std::string& name, const std::string& text, int64_t low, int64_t high,
                 int64_t& out, std::string& error, NumberBase base) {
    const char* digits = text.c_str();
    int radix = 10;
    if (base == NumberBase::DecimalOrHex && text.size() > 2 && text[0] == '0' &&
        (text[1] == 'x' || text[1] == 'X')) {
        radix = 16;
        digits += 2;
    }
    // Digits only, after an optional minus: no blanks, no plus, no second prefix.
    const bool signedOk = digits[0] == '-' && radix == 10;
    const char first = signedOk ? digits[1] : digits[0];
    bool read = first != '\0' && std::isxdigit(static_cast<unsigned char>(first));
    long long value = 0;
    if (read) {
        errno = 0;
        char* end = nullptr;
        value = std::strtoll(digits, &end, radix);
        read = errno == 0 && *end == '\0' && value >= low && value <= high;
    }
    if (!read) {
        error = name + " must be " + std::to_string(low) + " to " + std::to_string(high) +
                ", not " + (text.empty() ? std::string("empty") : text);
        return false;
    }
    out = value;
    return true;
}

bool readReal(const std::string& name, const std::string& text, double low, double high,
              bool aboveLow, double& out, std::string& error) {
    bool read = !text.empty() && !std::isspace(static_cast<unsigned char>(text[0]));
    double value = 0.0;
    if (read) {
        errno = 0;
        char* end = nullptr;
        value = std::strtod(text.c_str(), &end);
        read = errno == 0 && *end == '\0' && std::isfinite(value) &&
               (aboveLow ? value > low : value >= low) && value <= high;
    }
    if (!read) {
        std::string range = aboveLow ? "above " + realText(low) : realText(low);
        if (std::isinf(high)) {
            range += aboveLow ? "" : " or more";
        } else {
            range += (aboveLow ? " and at most " : " to ") + realText(high);
        }
        error =
            name + " must be " + range + ", not " + (text.empty() ? std::string("empty") : text);
        return false;
    }
    out = value;
    return true;
}

}  // namespace es
