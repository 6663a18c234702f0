// One program's command line, read a word at a time: options in any order among the operands,
// "--name value" and "--name=value", and "--" ending the options. Programs that XScreenSaver
// starts also take every option with one dash ("-root", "-delay 20000"), as its hacks do. Numbers
// are read and range-checked here too, so every program words its refusals alike:
// "--dragons must be 1 to 6, not 9".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace es {

enum class OptionValue {
    Flag,      // a switch
    Required,  // the next word, or what follows "="
    Choice,    // optional: "=word", or the next word when it is one of `choices`
};

struct KnownOption {
    const char* name;  // without dashes
    OptionValue value = OptionValue::Flag;
    const char* choices = nullptr;  // Choice: "on|off"
};

struct OptionWord {
    const KnownOption* known = nullptr;  // null for an operand
    bool hasValue = false;
    std::string value;  // the option's value, or the operand itself

    bool is(const char* name) const;
    // "--name", as messages name the option however it was given.
    std::string option() const;
};

struct OptionParser {
    std::string program;      // for "see PROGRAM --help"
    bool singleDash = false;  // "-name" is "--name"
    std::vector<const KnownOption*> knownOptions;

    OptionParser(const char* programName, bool oneDashToo);
    // Adds a table of `count` options; the table must outlive the parser.
    void add(const KnownOption* table, size_t count);
    // Reads argv[first] onwards.
    void start(int argc, const char* const* argv, int first);
    // The next option or operand. False at the end (error empty) or on a usage error: an unknown
    // option, a missing value, a value given to a switch.
    bool next(OptionWord& word, std::string& error);
    // "unknown option -x (see PROGRAM --help)", for words a program refuses itself.
    std::string unknown(const std::string& word) const;

private:
    int count = 0;
    const char* const* words = nullptr;
    int index = 0;
    bool optionsEnded = false;
    const KnownOption* find(const std::string& name) const;
};

enum class NumberBase { Decimal, DecimalOrHex };  // DecimalOrHex: "0x" starts hexadecimal

// Whole-word numbers within [low, high]; on failure `error` is "NAME must be LOW to HIGH, not
// TEXT" (NAME as given, "--dragons" or "EMBERSPIRE_SEED").
bool readInteger(const std::string& name, const std::string& text, int64_t low, int64_t high,
                 int64_t& out, std::string& error, NumberBase base = NumberBase::Decimal);
// A finite number within [low, high], or (low, high] when `aboveLow`; `high` may be infinite.
bool readReal(const std::string& name, const std::string& text, double low, double high,
              bool aboveLow, double& out, std::string& error);

}  // namespace es
