/*
 * Keeps one process-wide record of screen size, safe area and size listeners. SetSize and Reset
 * both go through Resize, which stores the new values before Notify runs the listeners, so a
 * callback that asks for the size gets the new one. A Connection holds just a listener's id and
 * removes the entry by it.
 */
#include "platform/render/screen.h"

#include "platform/core/log.h"
#include "platform/scene/guard.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

namespace {

struct Listener {
  std::uint64_t id;
  // Shared, so the copy of the list in Notify keeps a function alive even when it disconnects
  // itself while running.
  std::shared_ptr<Screen::SizeListener> fn;
};

struct ScreenState {
  int width = Screen::DefaultWidth;
  int height = Screen::DefaultHeight;
  Rect safeArea{0.0f, 0.0f, float(Screen::DefaultWidth), float(Screen::DefaultHeight)};
  bool safeAreaSet = false;
  std::vector<Listener> listeners;
  // Starts at 1 because a Connection reads id 0 as not connected.
  std::uint64_t nextId = 1;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

void Notify(int width, int height) {
  // A copy: listeners may connect or disconnect while they are told.
  std::vector<Listener> listeners = State().listeners;
  for (const Listener& l : listeners) {
    // The live list is looked up before each call: a listener disconnected by an earlier one is
    // skipped, and one added meanwhile waits for the next change.
    const auto& live = State().listeners;
    const bool still = std::any_of(live.begin(), live.end(), [&](const Listener& x) { return x.id == l.id; });
    if (still) Guard([&] { (*l.fn)(width, height); });
  }
}

void Resize(int width, int height) {
  ScreenState& s = State();
  const bool changed = width != s.width || height != s.height;
  s.width = width;
  s.height = height;
  // Runs even when the size is unchanged, so Reset at the default size still restores the
  // full-screen safe area.
  if (!s.safeAreaSet) s.safeArea = Rect(0.0f, 0.0f, float(width), float(height));
  if (changed) Notify(width, height);
}

} // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }

void Screen::SetSize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Error("Screen size " + std::to_string(width) + " x " + std::to_string(height) +
               " refused: both sides must be at least 1 pixel");
    return;
  }
  Resize(width, height);
}

Rect Screen::SafeArea() { return State().safeArea; }

void Screen::SetSafeArea(Rect area) {
  State().safeArea = area;
  State().safeAreaSet = true;
}

void Screen::Reset() {
  State().safeAreaSet = false;
  Resize(DefaultWidth, DefaultHeight);
}

Screen::Connection Screen::OnSizeChanged(SizeListener listener) {
  ScreenState& s = State();
  const std::uint64_t id = s.nextId++;
  s.listeners.push_back({id, std::make_shared<SizeListener>(std::move(listener))});
  return Connection(id);
}

void Screen::Connection::Disconnect() {
  if (id_ == 0) return;
  auto& listeners = State().listeners;
  listeners.erase(
      std::remove_if(listeners.begin(), listeners.end(), [this](const Listener& l) { return l.id == id_; }),
      listeners.end());
  id_ = 0;
}

Screen::Connection& Screen::Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // The old listener goes first, or it would stay registered with no handle left to remove it.
    Disconnect();
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

} // namespace Engine
