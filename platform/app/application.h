#pragma once
// The application runner: a World with its render, input and audio backends and the main loop.
//
// Window mode opens an SDL2 window with OpenGL, draws every frame, steps the World by the real
// time between frames, plays sound through SDL2_mixer (silently when there is no sound device),
// and reads the mouse and keys. Headless mode has no window, renderer or sound device and steps
// the World by a fixed delta, for CI and tools. In both, every frame also flushes the plain
// preferences (Preferences::Default), and scripted input (Injector) is merged with the real one.
//
// Window events: losing focus pauses the app (World::SendAppPause(true)), regaining it resumes;
// closing the window, World::Quit or RequestQuit ends the loop after the frame, sends the quit
// notice and saves the preferences. A resized window updates Engine::Screen, so cameras follow.
// A window destroyed from outside ends the loop the same way (WindowLost); a display connection
// that is cut gets the quit notice and the save at once, then the process exits with 0.
// Main thread only; one Application at a time.

#include "platform/input/input_injector.h"
#include "platform/render/fwd.h"
#include "platform/render/gl/gl_window.h"
#include "platform/scene/world.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Engine {

struct AppSettings {
  bool headless = false;
  // Headless: frames to run (0 = until something quits); also a limit in window mode when > 0.
  std::uint64_t frameLimit = 0;
  // Headless: the delta of every frame, seconds.
  float fixedDelta = 1.0f / 60.0f;
  WindowSettings window;
  // Window mode: open the sound device.
  bool audio = true;
};

struct AppStats {
  std::uint64_t frames = 0;
  double seconds = 0.0; // wall time over those frames
  double cpuMsPerFrame =
      0.0; // frame work (events, step, render submission), without the wait for the display
  double FramesPerSecond() const { return seconds > 0.0 ? double(frames) / seconds : 0.0; }
};

class Application {
public:
  explicit Application(AppSettings settings = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Makes the World and opens what the mode needs. False (logged) when the window cannot be
  // opened; the caller may retry headless.
  bool Start();
  bool Started() const { return world_ != nullptr; }
  bool Headless() const { return settings_.headless; }

  World& GetWorld() { return *world_; }
  // Scripted input, merged after the window's events each frame.
  InputInjector& Injector() { return injector_; }
  // The window's renderer (null headless).
  GlRenderBackend* Renderer() const { return gl_.get(); }
  GlWindow* Window() const { return window_.get(); }

  // Runs frames until the app quits or the frame limit is reached; returns the exit code (0).
  int Run();
  // One frame; false once the app is quitting (after the quit work is done).
  bool Frame();

  // Called after each frame's step (the render stage has drawn, the frame is not yet shown).
  void OnFrameDone(std::function<void(Application&)> callback) { frameDone_ = std::move(callback); }
  // Writes the next drawn frame to a PNG and then quits; false (logged) headless.
  bool ScreenshotAndQuit(std::filesystem::path file);
  // Whether the last screenshot asked for was written.
  bool ScreenshotWritten() const { return screenshotWritten_; }

  // ---- window events (the event pump calls these; tests may too) ----
  void FocusChanged(bool focused);
  void Resized(int pixelWidth, int pixelHeight);
  void RequestQuit() { quitRequested_ = true; }
  // The window went away without a close (the display refused a request on it): the loop ends
  // after this frame as after a close.
  void WindowLost() { RequestQuit(); }
  bool Quitting() const;

  // Frames and timing since Start (or since the last ResetStats).
  const AppStats& Stats() const { return stats_; }
  void ResetStats();

private:
  void PumpEvents();
  void Finish();

  struct Backends;
  AppSettings settings_;
  InputInjector injector_;
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<GlRenderBackend> gl_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Backends> backends_;
  std::function<void(Application&)> frameDone_;
  std::filesystem::path screenshot_;
  bool screenshotWritten_ = false;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool finished_ = false;
  std::uint64_t lastCounter_ = 0;
  AppStats stats_;
  std::uint64_t statsStart_ = 0;
};

} // namespace Engine
