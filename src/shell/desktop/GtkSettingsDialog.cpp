#include "shell/desktop/GtkSettingsDialog.h"

#include "base/Settings.h"
#include "base/platform.h"
#include "shell/common/SettingsDialog.h"
#include "shell/linux/LinuxPlatform.h"
#include "shell/linux/KeyFileSettingsStore.h"
#include "shell/linux/RunOptions.h"

#include <gtk/gtk.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace es {

namespace {

struct DialogWindow;

constexpr GtkDialogFlags kModalOverParent =
    static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);

// One scroll bar of the dialog, a GtkScale driven through the shared scroll requests.
struct Bar {
    DialogWindow* owner = nullptr;
    int id = 0;
    GtkWidget* scale = nullptr;
    bool pressed = false;  // a button is down on it: jumps are thumb drags
};

// The multisampling choices, a setting of Linux alone and so kept beside the shared dialog state.
constexpr int32_t kSampleChoices[] = {kSamplesAutomatic, 0, 2, 4, 8, 16};
constexpr const char* kTextSamplesLabel = "Smooth edges:";

struct DialogWindow {
    Settings settings;
    bool allMonitors = true;
    int32_t samples = kSamplesAutomatic;
    SettingsDialog state;

    GtkWidget* window = nullptr;
    GtkWidget* background = nullptr;
    GtkWidget* trails = nullptr;
    GtkWidget* primaryOnly = nullptr;
    GtkWidget* smoothEdges = nullptr;
    Bar dragons;
    Bar trailLength;

    void showBars() {
        gtk_range_set_value(GTK_RANGE(dragons.scale), state.dragonBarPosition);
        gtk_range_set_value(GTK_RANGE(trailLength.scale), state.trailBarPosition);
        gtk_widget_set_sensitive(trailLength.scale, state.trailBarEnabled);
    }
    void perform(DialogAction action);
    void showSaveFailure(const std::string& failure);
};

// Says why OK did not store the settings, over the dialog, which stays open for another try or
// a Cancel.
void DialogWindow::showSaveFailure(const std::string& failure) {
    std::fprintf(stderr, "emberspire: %s %s\n", kTextNotSaved, failure.c_str());
    GtkWidget* message =
        gtk_message_dialog_new(GTK_WINDOW(window), kModalOverParent, GTK_MESSAGE_ERROR,
                               GTK_BUTTONS_CLOSE, "%s", kTextNotSaved);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s", failure.c_str());
    gtk_window_set_title(GTK_WINDOW(message), kTextNotSavedCaption);
    gtk_dialog_run(GTK_DIALOG(message));
    gtk_widget_destroy(message);
}

void DialogWindow::perform(DialogAction action) {
    switch (action) {
        case DialogAction::Save: {
            std::string failure;
            if (state.saved(saveUserSettings(settings, allMonitors, samples, failure)))
                gtk_widget_destroy(window);
            else
                showSaveFailure(failure);
            break;
        }
        case DialogAction::Close: gtk_widget_destroy(window); break;
        case DialogAction::OpenHelp: {
            char path[kPathBufferSize];
            if (!state.helpPath(path, sizeof path)) break;
            // A file URI handed to the desktop's default handler: no shell sees the path.
            GError* error = nullptr;
            gchar* uri = g_filename_to_uri(path, nullptr, &error);
            if (uri) gtk_show_uri_on_window(GTK_WINDOW(window), uri, GDK_CURRENT_TIME, &error);
            if (error) {
                std::fprintf(stderr, "emberspire: cannot open %s: %s\n", path, error->message);
                g_error_free(error);
            }
            g_free(uri);
            break;
        }
        case DialogAction::None: break;
    }
}

uint32_t requestFor(GtkScrollType type, double value) {
    switch (type) {
        case GTK_SCROLL_STEP_BACKWARD:
        case GTK_SCROLL_STEP_LEFT:
        case GTK_SCROLL_STEP_UP: return scrollRequest(kScrollLineLeft);
        case GTK_SCROLL_STEP_FORWARD:
        case GTK_SCROLL_STEP_RIGHT:
        case GTK_SCROLL_STEP_DOWN: return scrollRequest(kScrollLineRight);
        case GTK_SCROLL_PAGE_BACKWARD:
        case GTK_SCROLL_PAGE_LEFT:
        case GTK_SCROLL_PAGE_UP: return scrollRequest(kScrollPageLeft);
        case GTK_SCROLL_PAGE_FORWARD:
        case GTK_SCROLL_PAGE_RIGHT:
        case GTK_SCROLL_PAGE_DOWN: return scrollRequest(kScrollPageRight);
        case GTK_SCROLL_START: return scrollRequest(kScrollLeft);
        case GTK_SCROLL_END: return scrollRequest(kScrollRight);
        default:
            return scrollRequest(kScrollThumbPosition, static_cast<int32_t>(std::lround(value)));
    }
}

void applyScroll(Bar& bar, uint32_t request) {
    bar.owner->state.scroll(bar.id, request);
    bar.owner->showBars();
}

gboolean onChangeValue(GtkRange*, GtkScrollType type, gdouble value, gpointer data) {
    Bar& bar = *static_cast<Bar*>(data);
    // While the thumb is dragged it moves alone; the value is taken when it is released.
    if (type == GTK_SCROLL_JUMP && bar.pressed) return FALSE;
    applyScroll(bar, requestFor(type, value));
    return TRUE;
}

gboolean onBarPressed(GtkWidget*, GdkEventButton*, gpointer data) {
    static_cast<Bar*>(data)->pressed = true;
    return FALSE;
}

gboolean takeReleasedThumb(gpointer data) {
    Bar& bar = *static_cast<Bar*>(data);
    const double value = gtk_range_get_value(GTK_RANGE(bar.scale));
    applyScroll(bar, scrollRequest(kScrollThumbPosition, static_cast<int32_t>(std::lround(value))));
    return G_SOURCE_REMOVE;
}

gboolean onBarReleased(GtkWidget*, GdkEventButton*, gpointer data) {
    Bar& bar = *static_cast<Bar*>(data);
    if (bar.pressed) {
        bar.pressed = false;
        // After the range has handled the release itself, so its last position counts.
        g_idle_add(takeReleasedThumb, &bar);
    }
    return FALSE;
}

void onTrailsToggled(GtkToggleButton*, gpointer data) {
    DialogWindow& dialog = *static_cast<DialogWindow*>(data);
    dialog.perform(dialog.state.command(kIdTrails));
    dialog.showBars();
}

void onPrimaryOnlyToggled(GtkToggleButton*, gpointer data) {
    DialogWindow& dialog = *static_cast<DialogWindow*>(data);
    dialog.perform(dialog.state.command(kIdPrimaryOnly));
}

void onSmoothEdgesChanged(GtkComboBox* combo, gpointer data) {
    const char* id = gtk_combo_box_get_active_id(combo);
    if (id) static_cast<DialogWindow*>(data)->samples = static_cast<int32_t>(std::atoi(id));
}

// Automatic, off and the usual sample counts, with a stored count that is none of them too, so
// that saving keeps it.
GtkWidget* smoothEdgesChoice(int32_t samples) {
    GtkWidget* combo = gtk_combo_box_text_new();
    bool listed = false;
    char id[16];
    char text[48];
    for (int32_t choice : kSampleChoices) listed = listed || choice == samples;
    for (int32_t choice : kSampleChoices) {
        if (!listed && choice > samples) {
            std::snprintf(id, sizeof id, "%d", samples);
            std::snprintf(text, sizeof text, "%d samples per pixel", samples);
            gtk_combo_box_text_append(GTK_COMBO_BOX_TEXT(combo), id, text);
            listed = true;
        }
        std::snprintf(id, sizeof id, "%d", choice);
        if (choice == kSamplesAutomatic)
            std::snprintf(text, sizeof text, "Automatic (with a graphics card)");
        else if (choice == 0)
            std::snprintf(text, sizeof text, "Off");
        else
            std::snprintf(text, sizeof text, "%d samples per pixel", choice);
        gtk_combo_box_text_append(GTK_COMBO_BOX_TEXT(combo), id, text);
    }
    std::snprintf(id, sizeof id, "%d", samples);
    gtk_combo_box_set_active_id(GTK_COMBO_BOX(combo), id);
    gtk_widget_set_name(combo, "smooth-edges");
    return combo;
}

void onBackgroundChanged(GtkComboBox* combo, gpointer data) {
    static_cast<DialogWindow*>(data)->state.selectBackground(gtk_combo_box_get_active(combo));
}

template <int Id>
void onButton(GtkButton*, gpointer data) {
    DialogWindow& dialog = *static_cast<DialogWindow*>(data);
    dialog.perform(dialog.state.command(Id));
}

gboolean onKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    DialogWindow& dialog = *static_cast<DialogWindow*>(data);
    dialog.perform(dialog.state.command(kIdCancel));
    return TRUE;
}

GtkWidget* label(const char* text, float xalign) {
    GtkWidget* widget = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(widget), xalign);
    return widget;
}

void makeBar(DialogWindow& dialog, Bar& bar, int id, int32_t minimum, int32_t maximum) {
    bar.owner = &dialog;
    bar.id = id;
    GtkAdjustment* adjustment =
        gtk_adjustment_new(minimum, minimum, maximum, kScrollLineStep, kScrollPageStep, 0);
    bar.scale = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, adjustment);
    gtk_scale_set_digits(GTK_SCALE(bar.scale), 0);
    gtk_scale_set_draw_value(GTK_SCALE(bar.scale), FALSE);
    gtk_widget_set_hexpand(bar.scale, TRUE);
    gtk_widget_set_name(bar.scale, id == kIdDragons ? "dragons" : "trail-length");
}

// The product's title picture (bitmap 107) at its own size in a sunken frame; nothing when the
// program carries no such bitmap.
GtkWidget* titlePicture() {
    BitmapImage bitmap;
    if (!platform().loadBitmap(kTitleBitmapId, bitmap)) return nullptr;
    GdkPixbuf* view =
        gdk_pixbuf_new_from_data(bitmap.rgb, GDK_COLORSPACE_RGB, FALSE, 8, bitmap.width,
                                 bitmap.height, bitmap.width * 3, nullptr, nullptr);
    GdkPixbuf* copy = gdk_pixbuf_copy(view);
    g_object_unref(view);
    platform().releaseBitmap(bitmap);
    GtkWidget* image = gtk_image_new_from_pixbuf(copy);
    g_object_unref(copy);
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(frame), image);
    gtk_widget_set_valign(frame, GTK_ALIGN_START);
    return frame;
}

void build(DialogWindow& dialog) {
    const SettingsDialog& state = dialog.state;
    dialog.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(dialog.window);
    gtk_window_set_title(window, kDialogTitle);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_role(window, "settings");

    GtkWidget* outer = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(outer), 10);
    gtk_container_add(GTK_CONTAINER(dialog.window), outer);
    if (GtkWidget* picture = titlePicture())
        gtk_box_pack_start(GTK_BOX(outer), picture, FALSE, FALSE, 0);

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
    gtk_widget_set_size_request(grid, 330, -1);
    gtk_box_pack_start(GTK_BOX(outer), grid, TRUE, TRUE, 0);

    gtk_grid_attach(GTK_GRID(grid), label(kTextBackgroundLabel, 0.0f), 0, 0, 1, 1);
    dialog.background = gtk_combo_box_text_new();
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(dialog.background), kTextBackgroundFog);
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(dialog.background), kTextBackgroundSky);
    gtk_combo_box_set_active(GTK_COMBO_BOX(dialog.background), state.backgroundSelection);
    gtk_widget_set_name(dialog.background, "background");
    gtk_grid_attach(GTK_GRID(grid), dialog.background, 1, 0, 1, 1);

    GtkWidget* dragonsLabel = label(kTextDragonsLabel, 0.5f);
    gtk_widget_set_margin_top(dragonsLabel, 14);
    gtk_grid_attach(GTK_GRID(grid), dragonsLabel, 0, 1, 2, 1);
    makeBar(dialog, dialog.dragons, kIdDragons, kMinDragons, kMaxDragons);
    gtk_grid_attach(GTK_GRID(grid), dialog.dragons.scale, 0, 2, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), label(kTextDragonsLeft, 0.0f), 0, 3, 2, 1);

    dialog.trails = gtk_check_button_new_with_label(kTextTrails);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(dialog.trails), state.trailsTicked);
    gtk_widget_set_margin_top(dialog.trails, 14);
    gtk_widget_set_name(dialog.trails, "trails");
    gtk_grid_attach(GTK_GRID(grid), dialog.trails, 0, 4, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), label(kTextTrailLengthLabel, 0.5f), 0, 5, 2, 1);
    makeBar(dialog, dialog.trailLength, kIdTrailLength, kMinTrailLength, kMaxTrailLength);
    gtk_grid_attach(GTK_GRID(grid), dialog.trailLength.scale, 0, 6, 2, 1);
    GtkWidget* ends = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_box_pack_start(GTK_BOX(ends), label(kTextTrailShort, 0.0f), TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(ends), label(kTextTrailVeryLong, 1.0f), TRUE, TRUE, 0);
    gtk_grid_attach(GTK_GRID(grid), ends, 0, 7, 2, 1);

    dialog.primaryOnly = gtk_check_button_new_with_label(kTextPrimaryOnly);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(dialog.primaryOnly), state.primaryOnlyTicked);
    gtk_widget_set_margin_top(dialog.primaryOnly, 10);
    gtk_widget_set_name(dialog.primaryOnly, "primary-only");
    gtk_grid_attach(GTK_GRID(grid), dialog.primaryOnly, 0, 8, 2, 1);

    GtkWidget* smoothLabel = label(kTextSamplesLabel, 0.0f);
    gtk_widget_set_margin_top(smoothLabel, 10);
    gtk_grid_attach(GTK_GRID(grid), smoothLabel, 0, 9, 1, 1);
    dialog.smoothEdges = smoothEdgesChoice(dialog.samples);
    gtk_widget_set_margin_top(dialog.smoothEdges, 10);
    gtk_grid_attach(GTK_GRID(grid), dialog.smoothEdges, 1, 9, 1, 1);

    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(buttons), 6);
    gtk_widget_set_margin_top(buttons, 18);
    GtkWidget* ok = gtk_button_new_with_label(kTextOk);
    GtkWidget* cancel = gtk_button_new_with_label(kTextCancel);
    GtkWidget* help = gtk_button_new_with_label(kTextHelp);
    gtk_container_add(GTK_CONTAINER(buttons), ok);
    gtk_container_add(GTK_CONTAINER(buttons), cancel);
    gtk_container_add(GTK_CONTAINER(buttons), help);
    gtk_grid_attach(GTK_GRID(grid), buttons, 0, 10, 2, 1);
    gtk_widget_set_can_default(ok, TRUE);
    gtk_window_set_default(window, ok);
    dialog.showBars();

    // Signals last, so that setting up the controls changes nothing.
    g_signal_connect(dialog.background, "changed", G_CALLBACK(onBackgroundChanged), &dialog);
    g_signal_connect(dialog.smoothEdges, "changed", G_CALLBACK(onSmoothEdgesChanged), &dialog);
    g_signal_connect(dialog.trails, "toggled", G_CALLBACK(onTrailsToggled), &dialog);
    g_signal_connect(dialog.primaryOnly, "toggled", G_CALLBACK(onPrimaryOnlyToggled), &dialog);
    for (Bar* bar : {&dialog.dragons, &dialog.trailLength}) {
        g_signal_connect(bar->scale, "change-value", G_CALLBACK(onChangeValue), bar);
        g_signal_connect(bar->scale, "button-press-event", G_CALLBACK(onBarPressed), bar);
        g_signal_connect(bar->scale, "button-release-event", G_CALLBACK(onBarReleased), bar);
    }
    g_signal_connect(ok, "clicked", G_CALLBACK(onButton<kIdOk>), &dialog);
    g_signal_connect(cancel, "clicked", G_CALLBACK(onButton<kIdCancel>), &dialog);
    g_signal_connect(help, "clicked", G_CALLBACK(onButton<kIdHelp>), &dialog);
    g_signal_connect(dialog.window, "key-press-event", G_CALLBACK(onKey), &dialog);
    // The window's own close button cancels.
    g_signal_connect(dialog.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
}

}  // namespace

int runSettingsDialog(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "emberspire: cannot open the display for the settings dialog\n");
        return 1;
    }
    LinuxPlatform linuxPlatform;
    setPlatform(&linuxPlatform);

    DialogWindow* dialog = new DialogWindow();
    loadUserSettings(dialog->settings, dialog->allMonitors, dialog->samples);
    dialog->state.init(dialog->settings, dialog->allMonitors);
    build(*dialog);
    gtk_widget_show_all(dialog->window);
    gtk_window_present(GTK_WINDOW(dialog->window));
    gtk_main();
    // Closed after an OK that could not save: the change is lost, which the exit code says.
    const int status = dialog->state.result() == kDialogResult ? 0 : 1;
    delete dialog;
    setPlatform(nullptr);
    return status;
}

}  // namespace es
