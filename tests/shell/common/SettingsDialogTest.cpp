#include "shell/common/SettingsDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace es {
namespace {

TEST(ScrollSetting, AppliesEachRequest) {
    struct Case {
        const char* name;
        int32_t value, minimum, maximum;
        uint32_t request;
        int32_t expected;
        bool setsBar;
    } cases[] = {
        {"page right at the top", 6, 1, 6, scrollRequest(kScrollPageRight), 6, true},
        {"page left from the top", 6, 1, 6, scrollRequest(kScrollPageLeft), 1, true},
        {"page left from 50", 50, 10, 300, scrollRequest(kScrollPageLeft), 40, true},
        {"line right", 50, 10, 300, scrollRequest(kScrollLineRight), 51, true},
        {"line left", 50, 10, 300, scrollRequest(kScrollLineLeft), 49, true},
        {"thumb released at the far right", 50, 10, 300, scrollRequest(kScrollThumbPosition, 300),
         300, true},
        {"thumb released inside", 50, 10, 300, scrollRequest(kScrollThumbPosition, 123), 123, true},
        {"thumb dragged", 50, 10, 300, scrollRequest(kScrollThumbTrack, 200), 50, false},
        {"end of scroll", 50, 10, 300, scrollRequest(kScrollEndScroll), 50, false},
        {"end of scroll leaves an outside value", 400, 10, 300, scrollRequest(kScrollEndScroll),
         400, false},
        {"to the left end", 50, 10, 300, scrollRequest(kScrollLeft), 10, true},
        {"to the right end", 50, 10, 300, scrollRequest(kScrollRight), 300, true},
        {"unknown code clamps", 400, 10, 300, scrollRequest(99), 300, true},
        {"line left below the range", 3, 10, 300, scrollRequest(kScrollLineLeft), 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t value = c.value;
        EXPECT_EQ(scrollSetting(value, c.minimum, c.maximum, c.request), c.setsBar);
        EXPECT_EQ(value, c.expected);
    }
}

TEST(ScrollSetting, TenLineStepsEqualOnePageStep) {
    int32_t value = 50;
    for (int i = 0; i < 10; ++i) scrollSetting(value, 10, 300, scrollRequest(kScrollLineLeft));
    EXPECT_EQ(value, 40);
}

struct DialogFixture : ::testing::Test {
    Settings settings;
    bool allMonitors = true;
    SettingsDialog dialog;
};

TEST_F(DialogFixture, FirstRunShowsTheDefaults) {
    settings.NumDragons = 6;
    dialog.init(settings, allMonitors);
    EXPECT_EQ(dialog.dragonBarPosition, 6);
    EXPECT_EQ(dialog.trailBarPosition, 50);
    EXPECT_FALSE(dialog.trailsTicked);
    EXPECT_FALSE(dialog.trailBarEnabled);
    EXPECT_EQ(dialog.backgroundSelection, 1);
    EXPECT_FALSE(dialog.primaryOnlyTicked);
}

TEST_F(DialogFixture, OutsideValuesShowAtTheBarEndsButStayInMemory) {
    settings.NumDragons = -3;
    settings.TrailLength = 1000;
    settings.BGType = 5;
    dialog.init(settings, allMonitors);
    EXPECT_EQ(dialog.dragonBarPosition, 1);
    EXPECT_EQ(dialog.trailBarPosition, 300);
    EXPECT_EQ(settings.NumDragons, -3);
    EXPECT_EQ(settings.TrailLength, 1000);
    EXPECT_EQ(dialog.backgroundSelection, -1);
    EXPECT_EQ(dialog.command(kIdOk), DialogAction::Save);
    EXPECT_EQ(settings.BGType, -1);
}

TEST_F(DialogFixture, TogglingTrailsTwiceRestoresFlagAndBar) {
    dialog.init(settings, allMonitors);
    EXPECT_EQ(dialog.command(kIdTrails), DialogAction::None);
    EXPECT_TRUE(settings.WantTrail);
    EXPECT_TRUE(dialog.trailBarEnabled);
    dialog.command(kIdTrails);
    EXPECT_FALSE(settings.WantTrail);
    EXPECT_FALSE(dialog.trailBarEnabled);
    EXPECT_FALSE(dialog.trailsTicked);
}

TEST_F(DialogFixture, PrimaryOnlyTicksTheOppositeOfAllMonitors) {
    dialog.init(settings, allMonitors);
    dialog.command(kIdPrimaryOnly);
    EXPECT_FALSE(allMonitors);
    EXPECT_TRUE(dialog.primaryOnlyTicked);
}

TEST_F(DialogFixture, ScrollingEditsTheSettingsAndTheBar) {
    settings.NumDragons = 6;
    dialog.init(settings, allMonitors);
    EXPECT_TRUE(dialog.scroll(kIdDragons, scrollRequest(kScrollPageLeft)));
    EXPECT_EQ(settings.NumDragons, 1);
    EXPECT_EQ(dialog.barPosition(kIdDragons), 1);
    EXPECT_FALSE(dialog.scroll(kIdTrailLength, scrollRequest(kScrollThumbTrack, 200)))
        << "a dragged thumb leaves the bar alone";
    EXPECT_EQ(settings.TrailLength, 50);
    EXPECT_TRUE(dialog.scroll(kIdTrailLength, scrollRequest(kScrollThumbPosition, 200)));
    EXPECT_EQ(settings.TrailLength, 200);
    EXPECT_EQ(dialog.barPosition(kIdTrailLength), 200);
    EXPECT_FALSE(dialog.scroll(kIdBackground, scrollRequest(kScrollRight)));
    EXPECT_EQ(settings.NumDragons, 1);
}

TEST_F(DialogFixture, AFailedSaveKeepsTheDialogOpenAndMarksItsResult) {
    dialog.init(settings, allMonitors);
    EXPECT_EQ(dialog.result(), kDialogResult);
    EXPECT_FALSE(dialog.saved(false));
    EXPECT_EQ(dialog.result(), kDialogResultUnsaved);
    EXPECT_TRUE(dialog.saved(true)) << "a later OK that stores ends the dialog as usual";
    EXPECT_EQ(dialog.result(), kDialogResult);
}

TEST_F(DialogFixture, OkTakesTheSelectionCancelAndHelpChangeNothing) {
    dialog.init(settings, allMonitors);
    dialog.selectBackground(0);
    EXPECT_EQ(settings.BGType, 1);  // taken only on OK
    EXPECT_EQ(dialog.command(kIdCancel), DialogAction::Close);
    EXPECT_EQ(dialog.command(kIdHelp), DialogAction::OpenHelp);
    EXPECT_EQ(dialog.command(1234), DialogAction::None);
    EXPECT_EQ(settings.BGType, 1);
    EXPECT_EQ(dialog.command(kIdOk), DialogAction::Save);
    EXPECT_EQ(settings.BGType, 0);
}

TEST_F(DialogFixture, HelpPathFitsOrFails) {
    std::strcpy(settings.dataPath, "/usr/share/emberspire/");
    dialog.init(settings, allMonitors);
    char path[kPathBufferSize];
    ASSERT_TRUE(dialog.helpPath(path, sizeof path));
    EXPECT_STREQ(path, "/usr/share/emberspire/readme.htm");

    const std::string longest(kPathBufferSize - 1 - std::strlen(kHelpFileName), 'd');
    std::strcpy(settings.dataPath, longest.c_str());
    EXPECT_TRUE(dialog.helpPath(path, sizeof path));
    std::strcpy(settings.dataPath, (longest + "d").c_str());
    EXPECT_FALSE(dialog.helpPath(path, sizeof path));
}

}  // namespace
}  // namespace es
