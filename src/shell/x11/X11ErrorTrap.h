// X errors. While trapped an error is only remembered for the caller that asked; any other is
// kept for the report (the first one only) and ends the run.
#pragma once

#include <X11/Xlib.h>

namespace es {

// Routes the display's errors here; once, after the display is opened.
void installErrorTrap();
// Flushes the requests made so far and starts remembering errors for the caller.
void beginTrap(Display* display);
// The first error since beginTrap, 0 for none; later errors are untrapped again.
int endTrap(Display* display);

// True once an untrapped error arrived; its text names the error and the request.
bool untrappedErrorSeen();
const char* untrappedErrorText();

}  // namespace es
