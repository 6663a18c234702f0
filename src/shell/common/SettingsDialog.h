// The settings dialog's behaviour, apart from any toolkit: what the controls show when it opens,
// what each command and scroll request does to the settings, and how it ends. The Windows dialog
// procedure and the GTK dialog only map their widgets onto it.
#pragma once

#include "base/Settings.h"
#include "shell/common/SettingsLimits.h"

#include <cstdint>

namespace es {

// Resource ids and control ids of the dialog.
constexpr int kDialogId = 2003;
constexpr int kTitleBitmapId = 107;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdTitlePicture = 1000;
constexpr int kIdHelp = 1001;
constexpr int kIdBackground = 1006;
constexpr int kIdDragons = 1011;
constexpr int kIdTrails = 1012;
constexpr int kIdTrailLength = 1013;
constexpr int kIdPrimaryOnly = 1014;

// Texts of the dialog.
constexpr const char* kDialogTitle = "Emberspire Screen Saver";
constexpr const char* kTextOk = "OK";
constexpr const char* kTextCancel = "Cancel";
constexpr const char* kTextHelp = "Help";
constexpr const char* kTextBackgroundLabel = "City Background Type:";
constexpr const char* kTextBackgroundFog = "Apocalyptic Fog (Fastest on slower systems)";
constexpr const char* kTextBackgroundSky = "Green Gloomy Sky";
constexpr const char* kTextDragonsLabel = "Number of Dragons";
constexpr const char* kTextDragonsLeft = "Lone Survivor";
constexpr const char* kTextTrails = "Display Dragon Flight Trails";
constexpr const char* kTextTrailLengthLabel = "Length of Dragon Flight Trails";
constexpr const char* kTextTrailShort = "Short";
constexpr const char* kTextTrailVeryLong = "Very Long";
constexpr const char* kTextPrimaryOnly = "Display On Primary Screen Only";
constexpr const char* kHelpFileName = "readme.htm";
// The error shown when OK could not store the settings, above the store's reason.
constexpr const char* kTextNotSavedCaption = "Error!";
constexpr const char* kTextNotSaved = "The settings could not be saved.";

// Scroll bar steps; the bars span the ranges of SettingsLimits.h.
constexpr int32_t kScrollLineStep = 1;
constexpr int32_t kScrollPageStep = 10;

// Scroll request codes, as in the low word of a Win32 horizontal scroll request; the high word
// carries the thumb position of kScrollThumbPosition.
enum ScrollCode : uint32_t {
    kScrollLineLeft = 0,
    kScrollLineRight = 1,
    kScrollPageLeft = 2,
    kScrollPageRight = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollLeft = 6,
    kScrollRight = 7,
    kScrollEndScroll = 8,
};

// A request word from a code and, for kScrollThumbPosition, the thumb position.
constexpr uint32_t scrollRequest(uint32_t code, int32_t thumb = 0) {
    return (code & 0xFFFFu) | ((static_cast<uint32_t>(thumb) & 0xFFFFu) << 16);
}

// Applies one scroll request to value within minimum..maximum. True when the bar's position must
// then be set to value; false for the thumb track and end-of-scroll requests, which change nothing.
bool scrollSetting(int32_t& value, int32_t minimum, int32_t maximum, uint32_t request);

enum class DialogAction {
    None,      // stay open
    Save,      // OK: the caller saves the settings and reports it to saved()
    Close,     // Cancel: the caller ends the dialog with result(), saving nothing
    OpenHelp,  // Help: the caller opens helpPath()
};
constexpr int kDialogResult = 1;         // what OK and Cancel end the dialog with
constexpr int kDialogResultUnsaved = 2;  // Cancel after OK failed to save: the change is lost

// The dialog's state over the process-wide settings it edits in place.
struct SettingsDialog {
    Settings* settings = nullptr;
    bool* allMonitors = nullptr;

    // What the controls show.
    int32_t backgroundSelection = -1;  // list entry, -1 for none
    int32_t dragonBarPosition = kMinDragons;
    int32_t trailBarPosition = kMinTrailLength;
    bool trailsTicked = false;
    bool trailBarEnabled = false;
    bool primaryOnlyTicked = false;
    bool saveFailed = false;  // the last OK could not store the settings

    // The controls' state for freshly loaded settings; the dialog keeps pointers to both.
    void init(Settings& loaded, bool& loadedAllMonitors);
    // A command from control id (a button or a check box); unknown ids do nothing.
    DialogAction command(int id);
    // The user picked list entry index (-1 for none); taken as BGType on OK.
    void selectBackground(int32_t index);
    // A scroll request of the scroll bar barId. True when the bar must then show its new
    // barPosition; false for other ids and for requests that leave the bar alone.
    bool scroll(int barId, uint32_t request);
    int32_t barPosition(int barId) const;
    // The outcome of the save that DialogAction::Save asked for. True: end the dialog with
    // result(). False: the caller shows the store's failure and the dialog stays open.
    bool saved(bool stored);
    // What the dialog ends with: kDialogResult, or kDialogResultUnsaved when the last OK failed.
    int result() const;
    // The help page: the data path followed by the help file's name. False when it does not fit.
    bool helpPath(char* buffer, int size) const;
};

}  // namespace es
