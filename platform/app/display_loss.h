#pragma once
// Internal to engine_app: what the application does when its window goes away from outside (a
// tool destroys the window, or the display connection is cut) instead of through a close.
//
// X reports a request on a destroyed window as a protocol error and a cut connection as an I/O
// error; by default the first prints and ends the process with exit code 1 and the second does the
// same, both skipping the quit notice and the last save. The handlers installed here turn a
// protocol error into a window loss (logged once; the loop ends after the frame as after a close)
// (BadWindow, BadDrawable; other errors are logged and ignored) and an I/O error, after which no more X calls
// can be made, into the quit work done at once and a normal exit.

namespace Engine::Detail {

struct DisplayLossHandlers {
  void (*windowLost)(void* context) = nullptr;
  // Does the quit work; the process then exits with 0.
  void (*connectionLost)(void* context) = nullptr;
  void* context = nullptr;
};

// Installs the handlers for the X display SDL opened (nothing on other video drivers or builds
// without X); the previous ones come back on Uninstall.
void InstallDisplayLossHandlers(const DisplayLossHandlers& handlers);
void UninstallDisplayLossHandlers();

// What the X handlers do, without a display, for tests: a protocol error (error code, major
// request code) and the loss of the connection (which here does not exit).
void ReportDisplayError(int errorCode, int requestCode);
void ReportConnectionLost(bool exitAfter);

} // namespace Engine::Detail
