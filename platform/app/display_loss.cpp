#include "platform/app/display_loss.h"

#include "platform/core/log.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if PARKLINE_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace Engine::Detail {

namespace {

DisplayLossHandlers current;
bool reportedLost = false; // one line per kind of error
bool reportedOther = false;

#if PARKLINE_HAVE_X11
bool installed = false;
XErrorHandler previousError = nullptr;
XIOErrorHandler previousIO = nullptr;

int OnXError(Display*, XErrorEvent* event) {
  ReportDisplayError(event ? int(event->error_code) : 0, event ? int(event->request_code) : 0);
  return 0;
}

int OnXIOError(Display*) {
  ReportConnectionLost(true);
  return 0; // not reached
}
#endif

} // namespace

void InstallDisplayLossHandlers(const DisplayLossHandlers& handlers) {
  current = handlers;
  reportedLost = reportedOther = false;
#if PARKLINE_HAVE_X11
  const char* driver = SDL_GetCurrentVideoDriver();
  if (installed || !driver || std::strcmp(driver, "x11") != 0) return;
  // SDL's own handlers pass errors on to Xlib's default, which ends the process.
  previousError = XSetErrorHandler(&OnXError);
  previousIO = XSetIOErrorHandler(&OnXIOError);
  installed = true;
#endif
}

void UninstallDisplayLossHandlers() {
#if PARKLINE_HAVE_X11
  if (installed) {
    XSetErrorHandler(previousError);
    XSetIOErrorHandler(previousIO);
    installed = false;
  }
#endif
  current = {};
  reportedLost = reportedOther = false;
}

void ReportDisplayError(int errorCode, int requestCode) {
  // X's BadWindow and BadDrawable: a request named a window that no longer exists. Any other
  // error is no sign of a lost window; it is logged and the game goes on.
  constexpr int WindowGone = 3;   // BadWindow
  constexpr int DrawableGone = 9; // BadDrawable
  const bool lost = errorCode == WindowGone || errorCode == DrawableGone;
  bool& reported = lost ? reportedLost : reportedOther;
  if (!reported) {
    reported = true;
    Log::Error("The window's display refused a request (error " + std::to_string(errorCode) + ", request " +
               std::to_string(requestCode) + ")" +
               (lost ? ": the window is gone; closing as after a close" : "; going on"));
  }
  if (lost && current.windowLost) current.windowLost(current.context);
}

void ReportConnectionLost(bool exitAfter) {
  Log::Error("The connection to the window's display was lost; saving and closing");
  if (current.connectionLost) current.connectionLost(current.context);
  if (!exitAfter) return;
  // No X call can be made any more, so nothing that would touch the window may run: the quit
  // work is done, the process ends as after a close.
  std::fflush(nullptr);
  std::_Exit(0);
}

} // namespace Engine::Detail
