#include "shell/common/SettingsDialog.h"

#include <cstring>

namespace es {

namespace {

int32_t clampToBar(int32_t value, int32_t minimum, int32_t maximum) {
    return value < minimum ? minimum : (value > maximum ? maximum : value);
}

}  // namespace

bool scrollSetting(int32_t& value, int32_t minimum, int32_t maximum, uint32_t request) {
    switch (request & 0xFFFFu) {
        case kScrollLineLeft: value -= kScrollLineStep; break;
        case kScrollLineRight: value += kScrollLineStep; break;
        case kScrollPageLeft: value -= kScrollPageStep; break;
        case kScrollPageRight: value += kScrollPageStep; break;
        case kScrollThumbPosition: value = static_cast<int32_t>((request >> 16) & 0xFFFFu); break;
        case kScrollLeft: value = minimum; break;
        case kScrollRight: value = maximum; break;
        // The value is taken when the thumb is released, not while it is dragged.
        case kScrollThumbTrack:
        case kScrollEndScroll: return false;
        default: break;
    }
    if (value <= minimum) value = minimum;
    if (value >= maximum) value = maximum;
    return true;
}

void SettingsDialog::init(Settings& loaded, bool& loadedAllMonitors) {
    settings = &loaded;
    allMonitors = &loadedAllMonitors;
    dragonBarPosition = clampToBar(loaded.NumDragons, kMinDragons, kMaxDragons);
    trailBarPosition = clampToBar(loaded.TrailLength, kMinTrailLength, kMaxTrailLength);
    backgroundSelection =
        (loaded.BGType >= 0 && loaded.BGType < kBackgroundCount) ? loaded.BGType : -1;
    primaryOnlyTicked = !loadedAllMonitors;
    trailsTicked = loaded.WantTrail;
    trailBarEnabled = loaded.WantTrail;
}

DialogAction SettingsDialog::command(int id) {
    switch (id) {
        case kIdOk: settings->BGType = backgroundSelection; return DialogAction::Save;
        case kIdCancel: return DialogAction::Close;
        case kIdHelp: return DialogAction::OpenHelp;
        case kIdTrails:
            settings->WantTrail = !settings->WantTrail;
            trailsTicked = !trailsTicked;
            trailBarEnabled = settings->WantTrail;
            return DialogAction::None;
        case kIdPrimaryOnly:
            *allMonitors = !*allMonitors;
            primaryOnlyTicked = !primaryOnlyTicked;
            return DialogAction::None;
        default: return DialogAction::None;
    }
}

void SettingsDialog::selectBackground(int32_t index) {
    backgroundSelection = (index >= 0 && index < kBackgroundCount) ? index : -1;
}

bool SettingsDialog::scroll(int barId, uint32_t request) {
    if (barId == kIdDragons) {
        if (!scrollSetting(settings->NumDragons, kMinDragons, kMaxDragons, request)) return false;
        dragonBarPosition = settings->NumDragons;
        return true;
    }
    if (barId == kIdTrailLength) {
        if (!scrollSetting(settings->TrailLength, kMinTrailLength, kMaxTrailLength, request))
            return false;
        trailBarPosition = settings->TrailLength;
        return true;
    }
    return false;
}

int32_t SettingsDialog::barPosition(int barId) const {
    return barId == kIdDragons ? dragonBarPosition : trailBarPosition;
}

bool SettingsDialog::saved(bool stored) {
    saveFailed = !stored;
    return stored;
}

int SettingsDialog::result() const { return saveFailed ? kDialogResultUnsaved : kDialogResult; }

bool SettingsDialog::helpPath(char* buffer, int size) const {
    const size_t pathLength = std::strlen(settings->dataPath);
    const size_t nameLength = std::strlen(kHelpFileName);
    if (size <= 0 || pathLength + nameLength + 1 > static_cast<size_t>(size)) return false;
    std::memcpy(buffer, settings->dataPath, pathLength);
    std::memcpy(buffer + pathLength, kHelpFileName, nameLength + 1);
    return true;
}

}  // namespace es
