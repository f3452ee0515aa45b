#pragma once
// An SDL2 window with an OpenGL 3.3 core context, made current on the calling (main) thread.
// Sizes: the window's own coordinates (what SDL's events use) and its drawable pixels (what GL
// draws into; larger on high-density screens). Main thread only.

#include <memory>
#include <string>

struct SDL_Window;

namespace Engine {

struct WindowSettings {
  std::string title = "Parkline";
  int width = 540; // window coordinates
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  bool hidden = false; // tests draw without showing a window
};

class GlWindow {
public:
  // Opens the window and its context; nullptr (logged) when there is no display or no OpenGL 3.3.
  static std::unique_ptr<GlWindow> Open(const WindowSettings& settings);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* Handle() const { return window_; }
  unsigned Id() const;
  void WindowSize(int& width, int& height) const;
  void PixelSize(int& width, int& height) const;
  // Shows the frame drawn (waits for the display's refresh with vsync on).
  void Swap();
  // 1 = wait for the refresh, 0 = don't; false when the driver refused (the setting is unchanged).
  bool SetVsync(bool on);
  bool Vsync() const { return vsync_; }
  // "<renderer> / <version>" of the context.
  std::string Describe() const;

private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool vsync_ = false;
};

} // namespace Engine
