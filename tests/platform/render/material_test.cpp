/*
 * Checks how a surface gets its look, from the shader table and global shader values, through
 * materials that hold named values over a shader, to renderers that share a material or own a
 * copy. Shaders and globals are reached through static calls and are not reset here, so what one
 * test registers or sets can still be there for a later test in the same process. Sorting layers
 * are static as well, but the test that changes them puts them back.
 */
#include "platform/render/material.h"

#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/render/sorting_layer.h"
#include "platform/render/texture.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace Engine {
namespace {

TEST(ShaderTest, BuiltInShadersAreFoundByName) {
  struct Case {
    const char* name;
    bool transparent;
  };
  const Case cases[] = {
      {"Unlit/Color", false},         {"Unlit/Texture", false},           {"Lit/Simple", false},
      {"Unlit/Sprite/Opaque", false}, {"Unlit/Sprite/Transparent", true}, {"UI/Default", true},
      {"UI/Default-Grey", true},      {"Particles/Simple", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shader* s = Shader::Find(c.name);
    // Ends the test on a missing shader, since the next lines read through the pointer; the trace
    // above names the failing case.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Name(), c.name);
    EXPECT_EQ(RenderQueue::IsTransparent(s->RenderQueue()), c.transparent);
  }
  EXPECT_EQ(Shader::Find("unlit/color"), nullptr); // names are exact
  EXPECT_EQ(Shader::Find("Missing/Shader"), nullptr);
}

// A second registration under a taken name hands back the existing entry and ignores the new
// queue, so pointers already given out stay valid and AlphaTest is not replaced by Overlay.
TEST(ShaderTest, RegisteringKeepsTheFirstEntry) {
  const Shader* a = Shader::Register("Test/Vegetation", RenderQueue::AlphaTest);
  const Shader* b = Shader::Register("Test/Vegetation", RenderQueue::Overlay);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->RenderQueue(), RenderQueue::AlphaTest);
  EXPECT_EQ(Shader::Find("Test/Vegetation"), a);
}

TEST(ShaderTest, GlobalValuesAreSharedAndVersioned) {
  const auto before = Shader::GlobalsVersion();
  Shader::SetGlobalColor("_Wind", {0.85f, 0.075f, 0.4f, 0.5f});
  Shader::SetGlobalFloat("_Strength", 0.8f);
  // Compared with the earlier value, not a fixed number, because other code in the process may
  // already have raised the counter.
  EXPECT_GT(Shader::GlobalsVersion(), before);
  EXPECT_EQ(Shader::GetGlobalColor("_Wind"), Color(0.85f, 0.075f, 0.4f, 0.5f));
  EXPECT_EQ(Shader::GetGlobalFloat("_Strength"), 0.8f);
  Shader::SetGlobalColor("_Wind", Color::Red());
  EXPECT_EQ(Shader::GetGlobalColor("_Wind"), Color::Red());
  EXPECT_EQ(Shader::GetGlobalColor("_Unset"), Color::Clear());
  EXPECT_EQ(Shader::GetGlobalFloat("_Unset"), 0.0f);
}

TEST(MaterialTest, ValuesByNameWithDefaults) {
  Material m("Unlit/Texture");
  EXPECT_EQ(m.GetShader(), Shader::Find("Unlit/Texture"));
  // GetColor() without a name reads "_Color", which falls back to white; an unset "_TintColor"
  // falls back to clear.
  EXPECT_EQ(m.GetColor(), Color::White());
  EXPECT_EQ(m.GetColor("_TintColor"), Color::Clear());
  EXPECT_EQ(m.GetFloat("_Stencil"), 0.0f);
  EXPECT_EQ(m.MainTexture(), nullptr);
  EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(1, 1));
  // Reading "_Stencil" above returned a default without creating the property.
  EXPECT_FALSE(m.HasProperty("_Stencil"));

  auto texture = std::make_shared<Texture2D>(4, 4);
  m.SetMainTexture(texture);
  m.SetMainTextureOffset({0.5f, 0.25f});
  m.SetInt("_Stencil", 3);
  m.SetColor(Color::Red());
  EXPECT_EQ(m.MainTexture(), texture);
  EXPECT_EQ(m.MainTextureOffset(), Vector2(0.5f, 0.25f));
  EXPECT_EQ(m.GetInt("_Stencil"), 3);
  EXPECT_EQ(m.GetColor("_Color"), Color::Red());
  EXPECT_TRUE(m.HasProperty("_Stencil"));
  EXPECT_TRUE(m.HasProperty("_MainTex"));
}

TEST(MaterialTest, QueueFollowsTheShaderUnlessSet) {
  Material m("UI/Default");
  EXPECT_EQ(m.RenderQueue(), RenderQueue::Transparent);
  m.SetRenderQueue(RenderQueue::Overlay);
  EXPECT_EQ(m.RenderQueue(), RenderQueue::Overlay);
  // -1 drops the material's own queue, so the shader decides again. With the override still in
  // place, the change to "Unlit/Color" would not show as Geometry.
  m.SetRenderQueue(-1);
  m.SetShader(Shader::Find("Unlit/Color"));
  EXPECT_EQ(m.RenderQueue(), RenderQueue::Geometry);
}

TEST(MaterialTest, UnknownShaderIsLoggedAndKept) {
  // Must exist before the material, whose constructor logs the error.
  LogCapture log;
  Material m("Does/Not/Exist");
  EXPECT_EQ(m.GetShader(), nullptr);
  EXPECT_EQ(m.RenderQueue(), RenderQueue::Geometry);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Does/Not/Exist"));
  // The cast makes the argument a shader pointer, so the constructor that takes a name cannot be
  // chosen.
  Material none(static_cast<const Shader*>(nullptr));
  EXPECT_EQ(none.GetShader(), nullptr);
}

class RendererMaterialTest : public Testing::RenderFixture {};

TEST_F(RendererMaterialTest, OwnMaterialLeavesTheSharedOneAlone) {
  auto shared = std::make_shared<Material>("Unlit/Color");
  shared->SetName("Road");
  auto& a = world.CreateObject("a").AddComponent<MeshRenderer>();
  auto& b = world.CreateObject("b").AddComponent<MeshRenderer>();
  a.SetSharedMaterial(shared);
  b.SetSharedMaterial(shared);

  // The first GetMaterial() copies the shared material and puts the copy in its place on this
  // renderer, so SharedMaterial() then returns the copy too.
  Material& own = a.GetMaterial();
  own.SetColor(Color::Red());
  EXPECT_EQ(&a.GetMaterial(), &own); // made once
  EXPECT_EQ(own.Name(), "Road (Instance)");
  EXPECT_EQ(shared->GetColor(), Color::White());
  EXPECT_EQ(b.SharedMaterial(), shared);
  EXPECT_NE(a.SharedMaterial(), shared);

  // Setting a shared material again drops the own copy.
  const std::shared_ptr<Material> kept = a.SharedMaterial(); // keeps the old copy's address taken
  a.SetSharedMaterial(shared);
  EXPECT_NE(&a.GetMaterial(), kept.get());
  // White, not red: the new copy is made from the shared material, not from the dropped one.
  EXPECT_EQ(a.GetMaterial().GetColor(), Color::White());
}

TEST_F(RendererMaterialTest, SortingLayerByName) {
  LogCapture log;
  SortingLayer::SetLayers({"Background", "Default", "Effects"});
  auto& r = world.CreateObject("r").AddComponent<MeshRenderer>();
  EXPECT_EQ(r.SortingLayerName(), "Default");
  r.SetSortingLayerName("Effects");
  EXPECT_EQ(r.SortingLayerName(), "Effects");
  // An unknown name is refused with one error and the previous layer stays.
  r.SetSortingLayerName("Nope");
  EXPECT_EQ(r.SortingLayerName(), "Effects");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  // The layer list is process-wide. Only EXPECT checks come before this, so a failed one cannot
  // skip the reset.
  SortingLayer::Reset();
}

} // namespace
} // namespace Engine
