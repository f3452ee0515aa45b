#pragma once
// A headless World whose asset root is tests/ui/data, with the toolkit and the screen framework
// registered, and the log lines of the screens' hooks at hand.

#include "platform/render/gl/image_assets.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_scene_files.h"
#include "tests/support/headless_world.h"
#include "ui/demo/demo_screens.h"
#include "ui/framework/register.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VelUI::Testing {

inline std::filesystem::path DataRoot() {
  return std::filesystem::path(PARKLINE_SOURCE_DIR) / "tests/ui/data";
}

class FrameworkTest : public ::testing::Test {
public:
  FrameworkTest() {
    Engine::Screen::SetSize(1080, 1920);
    static const bool registered = [] {
      Engine::RegisterImageLoaders();
      Engine::UI::RegisterTypes();
      RegisterScreenFramework();
      Demo::RegisterDemoScreens();
      return true;
    }();
    (void)registered;
    h.Use<Engine::Testing::HeadlessSceneFiles>(DataRoot());
  }
  ~FrameworkTest() override { Engine::Screen::Reset(); }

  Engine::World& W() { return h.GetWorld(); }

  // Info lines written by the screens' hooks since the last call (the demo's MsgTest lines).
  std::vector<std::string> Hooks() {
    std::vector<std::string> out;
    const auto lines = h.Log().Lines();
    for (std::size_t i = seen_; i < lines.size(); ++i)
      if (lines[i].Level == Engine::LogLevel::Info && lines[i].Message.find(" OnUI") != std::string::npos)
        out.push_back(lines[i].Message);
    seen_ = lines.size();
    return out;
  }

  Engine::Testing::HeadlessWorld h;

private:
  std::size_t seen_ = 0;
};

} // namespace VelUI::Testing
