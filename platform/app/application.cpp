/*
 * Builds the World with its window, renderer, input and audio, and drives them frame by frame.
 * Start chooses real or null backends, Run repeats Frame until it returns false, and Finish sends
 * the quit notice and saves the preferences. Finish is reached from Frame, the destructor or the
 * lost-connection handler, with finished_ keeping it to one run. Teardown order matters because
 * the backends refer to the World and the renderer needs the window's context.
 */
#include "platform/app/application.h"

#include "platform/app/display_loss.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/mixer_audio_backend.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/sdl/sdl_input.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/null_backend.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/scene/guard.h"
#include "platform/storage/preferences.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {

namespace {

// The window's events first, then the scripted ones.
class MergedInput : public InputBackend {
public:
  MergedInput(InputBackend& first, InputBackend& second) : first_(first), second_(second) {}
  void Poll(std::vector<InputEvent>& out) override {
    first_.Poll(out);
    second_.Poll(out);
  }

private:
  InputBackend& first_;
  InputBackend& second_;
};

double Seconds(std::uint64_t counterDelta) {
  return double(counterDelta) / double(SDL_GetPerformanceFrequency());
}

} // namespace

// Member order counts: merged keeps a reference to sdlInput, and input is built on merged, so each
// is destroyed before what it refers to.
struct Application::Backends {
  SdlInputBackend sdlInput;
  MergedInput merged;
  NullRenderBackend nullRender;
  std::unique_ptr<InputSystem> input;
  std::unique_ptr<RenderSystem> render;
  std::shared_ptr<AudioBackend> audio;
  bool joysticks = false;

  explicit Backends(InputInjector& injector) : merged(sdlInput, injector) {}
};

Application::Application(AppSettings settings) : settings_(std::move(settings)) {}

Application::~Application() {
  // Removed first, since the handlers hold a raw pointer to this object.
  if (Started()) Detail::UninstallDisplayLossHandlers();
  if (Started() && !finished_) Finish();
  if (backends_) {
    // These two were built with a reference to the World, so they go before it.
    backends_->render.reset();
    backends_->input.reset();
  }
  if (world_) {
    if (World::Current() == world_.get()) World::SetCurrent(nullptr);
    world_.reset(); // sources release their voices while the backend is still installed
  }
  if (backends_) {
    Audio::SetBackend(nullptr);
    backends_->audio.reset();
    if (backends_->joysticks) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  backends_.reset();
  gl_.reset(); // needs the context, which goes with the window
  window_.reset();
}

// Calling it again once started just returns true. When the window or its renderer fails, it
// returns false with no window left, before a World is made.
bool Application::Start() {
  if (Started()) return true;
  if (!settings_.headless) {
    window_ = GlWindow::Open(settings_.window);
    if (!window_) return false;
    gl_ = GlRenderBackend::Create();
    if (!gl_) {
      window_.reset();
      return false;
    }
    Log::Info("Window renderer: " + window_->Describe());
  }
  WorldSettings ws;
  ws.headless = settings_.headless;
  world_ = std::make_unique<World>(ws);
  World::SetCurrent(world_.get());
  backends_ = std::make_unique<Backends>(injector_);
  backends_->input = std::make_unique<InputSystem>(*world_, backends_->merged);
  backends_->render = std::make_unique<RenderSystem>(
      *world_, gl_ ? static_cast<RenderBackend&>(*gl_) : static_cast<RenderBackend&>(backends_->nullRender));

  if (window_) {
    int w = 0, h = 0;
    window_->PixelSize(w, h);
    // Has to come after backends_ is made; otherwise Resized would skip the input metrics.
    Resized(w, h);
    backends_->joysticks = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (settings_.audio) backends_->audio = MixerAudioBackend::Open();
  } else {
    Screen::SetSize(std::max(1, settings_.window.width), std::max(1, settings_.window.height));
  }
  // Covers headless runs, audio switched off and a mixer that did not open, so Audio gets a
  // backend in each case.
  if (!backends_->audio) backends_->audio = std::make_shared<NullAudioBackend>();
  Audio::SetBackend(backends_->audio);
  // Headless there is no display; the handlers are set all the same, so the path is one.
  Detail::DisplayLossHandlers handlers;
  handlers.context = this;
  handlers.windowLost = [](void* app) { static_cast<Application*>(app)->WindowLost(); };
  handlers.connectionLost = [](void* app) {
    auto* self = static_cast<Application*>(app);
    if (self->Started() && !self->finished_) self->Finish();
  };
  Detail::InstallDisplayLossHandlers(handlers);
  // Starts the clock here, so the first frame's delta leaves out the time spent loading.
  lastCounter_ = SDL_GetPerformanceCounter();
  ResetStats();
  return true;
}

void Application::ResetStats() {
  stats_ = AppStats{};
  statsStart_ = SDL_GetPerformanceCounter();
}

bool Application::Quitting() const { return quitRequested_ || (world_ && world_->QuitRequested()); }

void Application::FocusChanged(bool focused) {
  // Repeated events are dropped: SendAppPause is called only when the state changes.
  if (!Started() || paused_ == !focused) return;
  paused_ = !focused;
  world_->SendAppPause(paused_);
}

void Application::Resized(int pixelWidth, int pixelHeight) {
  if (pixelWidth < 1 || pixelHeight < 1) return; // minimised
  Screen::SetSize(pixelWidth, pixelHeight);
  if (window_ && backends_) {
    int ww = 0, wh = 0;
    // On a high-DPI display the sizes differ, for example a 1280x720 window with 2560x1440 pixels,
    // so input is given both.
    window_->WindowSize(ww, wh);
    backends_->sdlInput.SetWindowMetrics(ww, wh, pixelWidth, pixelHeight);
  }
}

// Only arms the capture: the next Frame takes it and requests the quit. True means accepted;
// screenshotWritten_ holds the outcome afterwards.
bool Application::ScreenshotAndQuit(std::filesystem::path file) {
  if (!gl_) {
    Log::Error("A screenshot needs the window renderer; none without a window");
    return false;
  }
  screenshot_ = std::move(file);
  screenshotWritten_ = false;
  return true;
}

void Application::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    backends_->sdlInput.HandleEvent(e);
    switch (e.type) {
    case SDL_QUIT: RequestQuit(); break;
    case SDL_WINDOWEVENT:
      if (window_ && e.window.windowID != window_->Id()) break;
      switch (e.window.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED: FocusChanged(true); break;
      case SDL_WINDOWEVENT_FOCUS_LOST: FocusChanged(false); break;
      case SDL_WINDOWEVENT_CLOSE: RequestQuit(); break;
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int w = 0, h = 0;
        window_->PixelSize(w, h);
        Resized(w, h);
        break;
      }
      default: break;
      }
      break;
    // SDL passes a device index when a joystick is added but an instance id when it is removed,
    // hence the lookup below.
    case SDL_JOYDEVICEADDED: SDL_JoystickOpen(e.jdevice.which); break;
    case SDL_JOYDEVICEREMOVED:
      if (SDL_Joystick* j = SDL_JoystickFromInstanceID(e.jdevice.which)) SDL_JoystickClose(j);
      break;
    default: break;
    }
  }
}

bool Application::Frame() {
  if (!Started() || finished_) return false;
  const std::uint64_t begin = SDL_GetPerformanceCounter();
  float dt = settings_.fixedDelta;
  if (window_) {
    PumpEvents();
    dt = float(Seconds(begin - lastCounter_));
    // Keeps the step positive when two counter readings are equal.
    if (!(dt > 0.0f)) dt = 1e-4f;
  }
  lastCounter_ = begin;

  world_->Step(dt);
  Audio::Update(dt);
  Preferences::Default().Flush();
  if (frameDone_) Guard([this] { frameDone_(*this); });
  if (!screenshot_.empty() && gl_) {
    // Taken before Swap, as the back buffer's content is undefined afterwards. The path is cleared
    // even on failure, so there is one attempt.
    screenshotWritten_ = gl_->CaptureScreen(screenshot_);
    if (screenshotWritten_) Log::Info("Screenshot written to " + screenshot_.string());
    screenshot_.clear();
    RequestQuit();
  }
  // Read before Swap, so waiting for the display is left out of cpuMsPerFrame but still counts in
  // stats_.seconds.
  const std::uint64_t worked = SDL_GetPerformanceCounter();
  if (window_) window_->Swap();

  ++stats_.frames;
  // Running mean: after one frame of 4 ms, a second of 10 ms gives 4 + (10 - 4) / 2 = 7.
  stats_.cpuMsPerFrame += (Seconds(worked - begin) * 1000.0 - stats_.cpuMsPerFrame) / double(stats_.frames);
  stats_.seconds = Seconds(SDL_GetPerformanceCounter() - statsStart_);

  // A limit of 0 or less means no limit.
  if (settings_.frameLimit > 0 && world_->GetClock().FrameCount() >= settings_.frameLimit) RequestQuit();
  if (Quitting()) {
    Finish();
    return false;
  }
  return true;
}

int Application::Run() {
  if (!Started() && !Start()) return 1;
  while (Frame()) {
  }
  return 0;
}

void Application::Finish() {
  // Set before the notice goes out, so a display lost meanwhile does not start a second Finish.
  finished_ = true;
  world_->SendAppQuit();
  Preferences::Default().Save();
}

} // namespace Engine
