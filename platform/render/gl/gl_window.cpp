/*
 * Brings up SDL video, a double-buffered window and an OpenGL 3.3 core context, and hands them out
 * as one owning object. Open takes the steps in a fixed order and returns null at the first one
 * that fails. When it succeeds the context is already current, so GL calls may follow at once. The
 * other methods act on that one window and context through SDL and GL.
 */
#include "platform/render/gl/gl_window.h"

#include "platform/core/log.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace Engine {

std::unique_ptr<GlWindow> GlWindow::Open(const WindowSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("No display for the window: ") + SDL_GetError());
    return nullptr;
  }
  // SDL reads these attributes while creating the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  std::unique_ptr<GlWindow> w(new GlWindow());
  // Width and height fall back separately when zero or less: 0 x 700 opens as 540 x 700.
  w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                settings.width > 0 ? settings.width : 540,
                                settings.height > 0 ? settings.height : 960, flags);
  if (!w->window_) {
    Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    Log::Error(std::string("No OpenGL 3.3 core context: ") + SDL_GetError());
    return nullptr; // the destructor closes the window
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // epoxy gives ten times the major version plus the minor: 33 is 3.3, and 21 is logged as "2.1".
  // It asks the current context, so the check must follow SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < 33) {
    Log::Error("OpenGL 3.3 is needed; the driver gives " + std::to_string(epoxy_gl_version() / 10) + "." +
               std::to_string(epoxy_gl_version() % 10));
    return nullptr;
  }
  // A refused swap interval does not stop the window from opening; Vsync() then reports false.
  if (!w->SetVsync(settings.vsync)) w->vsync_ = false;
  return w;
}

// The context goes before the window it was made for. Either may be null when Open gave up
// part-way.
GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

unsigned GlWindow::Id() const { return SDL_GetWindowID(window_); }

void GlWindow::WindowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void GlWindow::PixelSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

bool GlWindow::SetVsync(bool on) {
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
    // Drivers without a swap interval (a virtual display) never wait: only asking for vsync is news.
    if (on) Log::Warning(std::string("Vsync refused by the driver: ") + SDL_GetError());
    return false;
  }
  vsync_ = on;
  return true;
}

std::string GlWindow::Describe() const {
  // glGetString returns null when no context is current, hence the "?" for each part.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
}

} // namespace Engine
