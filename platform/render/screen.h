#pragma once
// The screen: size in pixels and the safe area (the part not covered by notches or rounded
// corners), with a notice when the size changes. Process-wide: the window backend sets it on
// start-up and on every resize; tests set it to the device they play. Pixels have their origin at
// the bottom-left corner. Main thread only.
//
// Until something sets it, the screen is 1080 x 1920 (a portrait phone) with the whole screen as its
// safe area. The safe area follows the screen size until SetSafeArea is called.

#include "platform/core/math.h"

#include <cstdint>
#include <functional>

namespace Engine {

class Screen {
public:
  static constexpr int DefaultWidth = 1080;
  static constexpr int DefaultHeight = 1920;

  static int Width();
  static int Height();
  // Sizes below 1 pixel are refused (logged). Listeners hear about a size that differs from the
  // current one, after it has been stored.
  static void SetSize(int width, int height);

  // Pixels, origin bottom-left. Stored as given (a device may report it before it knows it).
  static Rect SafeArea();
  static void SetSafeArea(Rect area);

  // Back to the default size and a safe area that follows it (tests); listeners stay and hear the
  // change when the size differs.
  static void Reset();

  using SizeListener = std::function<void(int width, int height)>;

  // Keeps a size listener registered while it lives.
  class Connection {
  public:
    Connection() = default;
    ~Connection() { Disconnect(); }
    Connection(Connection&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    void Disconnect();
    bool Connected() const { return id_ != 0; }

  private:
    friend class Screen;
    explicit Connection(std::uint64_t id) : id_(id) {}
    std::uint64_t id_ = 0;
  };

  // Calls listener(width, height) after every size change until the connection goes. A listener
  // that throws is logged; the others still run.
  [[nodiscard]] static Connection OnSizeChanged(SizeListener listener);
};

} // namespace Engine
