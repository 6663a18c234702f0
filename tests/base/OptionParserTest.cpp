// The shared command-line reader on its own: how each word is split, and the number rules every
// program's refusals are worded by. The programs' own tables show their options.
#include "base/OptionParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace es {
namespace {

const KnownOption kKnownOptions[] = {
    {"flag"}, {"h"}, {"value", OptionValue::Required}, {"mode", OptionValue::Choice, "on|off"}};

// Each word read, as "--name=value", "--name" or the operand itself; "!error" at a refusal.
std::string readAll(std::vector<const char*> words, bool singleDash) {
    OptionParser parser("prog", singleDash);
    parser.add(kKnownOptions, sizeof kKnownOptions / sizeof kKnownOptions[0]);
    words.insert(words.begin(), "prog");
    parser.start(static_cast<int>(words.size()), words.data(), 1);
    std::string out;
    OptionWord word;
    std::string error;
    while (parser.next(word, error)) {
        out += (out.empty() ? "" : " ") +
               (word.known ? word.option() + (word.hasValue ? "=" + word.value : "") : word.value);
    }
    return error.empty() ? out : out + (out.empty() ? "!" : " !") + error;
}

TEST(OptionParser, SplitsWords) {
    struct Case {
        std::vector<const char*> words;
        bool singleDash;
        std::string read;
    } cases[] = {
        {{"a", "--flag", "b", "--value", "v", "c"}, false, "a --flag b --value=v c"},
        {{"--value=x=y", "--value", "--flag"}, false, "--value=x=y --value=--flag"},
        {{"--value="}, false, "--value="},
        {{"--mode", "on", "--mode", "other", "--mode=off"},
         false,
         "--mode=on --mode other --mode=off"},
        {{"-", "--", "--flag", "-h"}, false, "- --flag -h"},
        {{"-h", "-flag"}, false, "--h !unknown option -flag (see prog --help)"},
        {{"-flag", "-value", "-3"}, true, "--flag --value=-3"},
        {{"--value"}, true, "!--value needs a value (see prog --help)"},
        {{"--flag=1"}, true, "!--flag takes no value (see prog --help)"},
        {{"---flag"}, true, "!unknown option ---flag (see prog --help)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        EXPECT_EQ(c.read, readAll(c.words, c.singleDash));
    }
}

TEST(OptionParser, ReadsNumbersWithinTheirRange) {
    struct Case {
        const char* text;
        bool hex;
        bool read;
        int64_t value;
    } integers[] = {
        {"6", false, true, 6},    {"1", false, true, 1},
        {"0", false, false, 0},   {"7", false, false, 0},
        {"06", false, true, 6},   {"0x6", false, false, 0},
        {"0x6", true, true, 6},   {"0X5", true, true, 5},
        {"0x-5", true, false, 0}, {" 3", false, false, 0},
        {"+3", false, false, 0},  {"3 ", false, false, 0},
        {"", false, false, 0},    {"99999999999999999999", false, false, 0},
    };
    for (const Case& c : integers) {
        SCOPED_TRACE(c.text);
        int64_t value = 0;
        std::string error;
        EXPECT_EQ(c.read, readInteger("--n", c.text, 1, 6, value, error,
                                      c.hex ? NumberBase::DecimalOrHex : NumberBase::Decimal));
        if (c.read) {
            EXPECT_EQ(c.value, value);
        } else {
            EXPECT_EQ("--n must be 1 to 6, not " + std::string(*c.text ? c.text : "empty"), error);
        }
    }
    int64_t decimal = 0;
    std::string error;
    EXPECT_TRUE(readInteger("--n", "010", 0, 100, decimal, error));
    EXPECT_EQ(10, decimal);  // never octal
    double real = 0.0;
    EXPECT_TRUE(readReal("--r", "0.5", 0.0, 1.0, true, real, error));
    EXPECT_EQ(0.5, real);
    EXPECT_FALSE(readReal("--r", "0", 0.0, 1.0, true, real, error));
    EXPECT_EQ("--r must be above 0 and at most 1, not 0", error);
    EXPECT_FALSE(readReal("--r", "inf", 0.0, HUGE_VAL, false, real, error));
    EXPECT_EQ("--r must be 0 or more, not inf", error);
    EXPECT_FALSE(readReal("--r", "1e999", 0.0, HUGE_VAL, true, real, error));
    EXPECT_EQ("--r must be above 0, not 1e999", error);
}

}  // namespace
}  // namespace es
