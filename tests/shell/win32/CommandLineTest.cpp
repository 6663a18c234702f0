/*
 * Runs a table of command lines through parseCommandLine and compares the mode, the window number
 * and whether a window was given. Each row becomes its own named test, and a null pointer has a
 * separate test because it must act like empty text.
 */
#include "shell/win32/CommandLine.h"

#include <gtest/gtest.h>

namespace es {
namespace {

// One row: the text and the whole expected result. The rows without a usable handle expect window
// 0 together with hasWindow false.
struct CommandLineCase {
    const char* name;
    const char* text;
    SaverMode mode;
    uintptr_t window;
    bool hasWindow;
};

// Leading blanks, dashes and slashes are skipped and the letter's case does not matter. A handle
// is a decimal number that must end at a blank or at the end of the text: "12 extra" gives 12,
// "12ab" gives none. A bad or overflowing handle drops only the window; the mode stays.
const CommandLineCase kCases[] = {
    {"FullScreen", "/s", SaverMode::FullScreen, 0, false},
    {"FullScreenUpperCase", "/S", SaverMode::FullScreen, 0, false},
    {"FullScreenDash", "-s", SaverMode::FullScreen, 0, false},
    {"FullScreenBlanksAndMarks", "  -/ /s", SaverMode::FullScreen, 0, false},
    {"FullScreenBareLetter", "s", SaverMode::FullScreen, 0, false},
    {"PreviewWithHandle", "/p 1234", SaverMode::Preview, 1234, true},
    {"PreviewUpperCase", "/P 65538", SaverMode::Preview, 65538, true},
    {"PreviewLetterL", "/l 42", SaverMode::Preview, 42, true},
    {"PreviewNoHandle", "/p", SaverMode::Preview, 0, false},
    {"PreviewHandleNotANumber", "/p abc", SaverMode::Preview, 0, false},
    {"PreviewHandleWithTrailingLetters", "/p 12ab", SaverMode::Preview, 0, false},
    {"PreviewHandleThenMoreWords", "/p 12 extra", SaverMode::Preview, 12, true},
    {"PreviewHandleTooLarge", "/p 99999999999999999999", SaverMode::Preview, 0, false},
    {"ConfigureColonHandle", "/c:4567", SaverMode::Configure, 4567, true},
    {"ConfigureBlankHandle", "/c 99", SaverMode::Configure, 99, true},
    {"ConfigureNoOwner", "/c", SaverMode::Configure, 0, false},
    {"ConfigureUpperCase", "/C:12", SaverMode::Configure, 12, true},
    {"EmptyIsTheDialogAlone", "", SaverMode::ConfigureAlone, 0, false},
    {"OnlyBlanksAndMarks", "  - / ", SaverMode::ConfigureAlone, 0, false},
    {"PasswordChange", "/a 777", SaverMode::ChangePassword, 777, true},
    {"PasswordChangeUpperCase", "/A:5", SaverMode::ChangePassword, 5, true},
    {"UnknownLetter", "/x", SaverMode::Invalid, 0, false},
    {"Digit", "/1", SaverMode::Invalid, 0, false},
    {"UnknownWord", "/help", SaverMode::Invalid, 0, false},
};

class CommandLineRules : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineRules, Parses) {
    const CommandLineCase& c = GetParam();
    const SaverCommand command = parseCommandLine(c.text);
    // The quotes in the message keep empty text and leading blanks visible when a row fails.
    EXPECT_EQ(command.mode, c.mode) << '"' << c.text << '"';
    EXPECT_EQ(command.window, c.window) << '"' << c.text << '"';
    EXPECT_EQ(command.hasWindow, c.hasWindow) << '"' << c.text << '"';
}

// GoogleTest needs these names to be unique and made of letters and digits, so a new row's name
// must be too.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineRules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CommandLineCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CommandLine, NullIsTheDialogAlone) {
    EXPECT_EQ(parseCommandLine(nullptr).mode, SaverMode::ConfigureAlone);
}

}  // namespace
}  // namespace es
