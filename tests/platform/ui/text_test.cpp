// Text layout (mixed CJK and Latin lines, wrapping, rich text, visible characters) and the glyph
// atlas's growth.
#include "platform/ui/font.h"
#include "tests/platform/ui/ui_fixture.h"

#include <set>

namespace Engine::UI::Testing {
namespace {

// Gives the tests one label of 200 x 400 units at font size 20. Its pivot is in the middle, so
// character positions run from -100 at the left edge to 100 at the right. Tests set the text, call
// Build, then read the characters or the mesh.
class TextTest : public UiTest {
protected:
  TextTest() {
    canvas = &MakeCanvas("Canvas");
    text = &Make<Text>(canvas->GetTransform(), "Label",
                       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 400}});
    text->SetFontSize(20);
  }
  void Build() { Ui().Update(); }
  // The characters of each line as UTF-32 text.
  std::vector<std::u32string> Lines() {
    std::vector<std::u32string> lines;
    for (const TextCharInfo& c : text->Characters()) {
      // Grows the list up to the character's line. A line break is counted but not stored, so a
      // blank line stays in the result as an empty string.
      if (c.line >= int(lines.size())) lines.resize(std::size_t(c.line) + 1);
      if (c.codePoint != '\n') lines[std::size_t(c.line)].push_back(c.codePoint);
    }
    return lines;
  }
  Canvas* canvas = nullptr;
  Text* text = nullptr;
};

TEST_F(TextTest, TheDefaultFontCoversLatinAndBothChineseScripts) {
  const auto& font = Font::Default();
  ASSERT_NE(font, nullptr);
  // The code point is printed as a number on failure, which names the missing glyph even where the
  // console cannot show it.
  for (char32_t c : std::u32string(U"Aa9简體中文，。")) EXPECT_TRUE(font->HasGlyph(c)) << std::uint32_t(c);
}

TEST_F(TextTest, MixedLinesWrapBetweenCJKCharactersAndAtSpacesButNotInsideWords) {
  text->SetText("Level 关卡完成了 great work 恭喜你获得了金币，继续加油！");
  Build();
  const auto lines = Lines();
  ASSERT_GT(lines.size(), 2u);
  for (const TextCharInfo& c : text->Characters()) {
    // A space at the end of a line may hang over the edge, so spaces are left out of the width
    // check.
    if (c.codePoint != ' ') {
      EXPECT_LE(c.x + c.advance, 100.0f + 0.01f) << std::uint32_t(c.codePoint);
    }
  }
  for (const auto& line : lines) {
    ASSERT_FALSE(line.empty());
    // Closing punctuation never starts a line; spaces never do.
    EXPECT_NE(line.front(), U'，');
    EXPECT_NE(line.front(), U'！');
    EXPECT_NE(line.front(), U' ');
  }
  // Latin words stay whole.
  std::u32string all;
  // The bar marks the line ends. A word broken over two lines would read like "gr|eat" and the
  // searches below would miss it.
  for (const auto& l : lines) all += l + U"|";
  EXPECT_NE(all.find(U"great"), std::u32string::npos) << "a word was split";
  EXPECT_NE(all.find(U"work"), std::u32string::npos) << "a word was split";
  EXPECT_EQ(text->LineCount(), int(lines.size()));
}

TEST_F(TextTest, AWordLongerThanTheLineBreaksInsideAndOverflowKeepsOneLine) {
  text->SetText("Supercalifragilisticexpialidocious");
  Build();
  EXPECT_GT(Lines().size(), 1u);
  // With overflow on, the same word stays on one line even though it is wider than the box.
  text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  Build();
  EXPECT_EQ(Lines().size(), 1u);
  EXPECT_GT(text->PreferredWidth(), 200.0f);
}

TEST_F(TextTest, NewLinesBreakAndTruncationDropsLinesThatDoNotFit) {
  text->GetRectTransform()->SetSizeDelta({200, 60});
  text->SetText("一\n二\n三\n四");
  Build();
  // Truncation does not touch the character list, which still holds four lines; LineCount and the
  // mesh cover the lines that fit. Two fit into 60 units and not three, so a line takes more than
  // its font size of 20.
  EXPECT_EQ(Lines().size(), 4u);
  EXPECT_EQ(text->LineCount(), 2); // 60 units hold two lines of 20
  const auto kept = text->MeshVertices().size();
  // Two characters with four vertices each; line breaks add no quads.
  EXPECT_EQ(kept, 2u * 4u);
  text->SetVerticalOverflow(VerticalWrapMode::Overflow);
  Build();
  EXPECT_EQ(text->MeshVertices().size(), 4u * 4u);
}

TEST_F(TextTest, RichTextTagsSetSizeColourAndWeightAndBadTagsShowAsText) {
  text->SetText("<b>a</b><size=40>b</size><color=#FF0000>c</color><color=red>d</color>");
  Build();
  // Valid tags take up no characters, so just a, b, c and d are left.
  ASSERT_EQ(text->CharacterCount(), 4);
  const auto& chars = text->Characters();
  EXPECT_EQ(chars[1].size, 40.0f);
  EXPECT_EQ(chars[0].size, 20.0f);
  // The red quads come after a and b.
  const auto v = text->MeshVertices();
  ASSERT_EQ(v.size(), 16u);
  // Vertices 0 to 7 belong to a and b, so 8 is the first vertex of c.
  EXPECT_EQ(v[8].color, Color32(255, 0, 0, 255));
  EXPECT_EQ(v[0].color, Color32(255, 255, 255, 255));
  text->SetText("x</b><size=abc>y");
  // A closing tag without its opening one and a size that is not a number both stay in the text,
  // so all 16 characters count. There is no update before this read, so the count must follow the
  // new text by itself.
  EXPECT_EQ(text->CharacterCount(), int(std::string("x</b><size=abc>y").size()));
  text->SetSupportRichText(false);
  text->SetText("<b>z</b>");
  // With rich text off, even well-formed tags are plain characters: 3 + 1 + 4 = 8.
  EXPECT_EQ(text->CharacterCount(), 8);
}

TEST_F(TextTest, TheVisibleCharacterLimitDrawsOnlyTheFirstCharacters) {
  text->SetText("打字机效果 typewriter");
  text->SetMaxVisibleCharacters(3);
  Build();
  EXPECT_EQ(text->MeshVertices().size(), 3u * 4u);
  text->SetMaxVisibleCharacters(0);
  Build();
  EXPECT_TRUE(text->MeshVertices().empty());
  // A limit of -1 means no limit, unlike 0, which hides everything. The text has 16 characters,
  // one of them a space, which leaves 15 quads.
  text->SetMaxVisibleCharacters(-1);
  Build();
  EXPECT_EQ(text->MeshVertices().size(), 15u * 4u); // spaces draw nothing
}

TEST_F(TextTest, AlignmentPlacesEachLine) {
  text->SetText("ab");
  text->SetAlignment(TextAnchor::UpperLeft);
  Build();
  const float left = text->Characters()[0].x;
  EXPECT_NEAR(left, -100.0f, 0.5f);
  text->SetAlignment(TextAnchor::MiddleRight);
  Build();
  const auto& c = text->Characters();
  // Right alignment is checked at the end of the last character's advance, which must meet the
  // edge of the box at 100.
  EXPECT_NEAR(c[1].x + c[1].advance, 100.0f, 0.5f);
}

TEST_F(TextTest, GlyphAtlasGrowthRaisesTheRebuildEventOnceAndRebuildsTheTexts) {
  int rebuilt = 0;
  Connection c = Ui().FontTextureRebuilt().Connect([&](const Font& f) {
    EXPECT_EQ(&f, Font::Default().get());
    ++rebuilt;
  });
  Text& other = Make<Text>(canvas->GetTransform(), "Other");
  other.SetText("早");
  other.SetFontSize(20);
  // Gives the second label a mesh and the atlas a first texture to compare with later. One small
  // glyph must not make the atlas grow.
  Build();
  EXPECT_EQ(rebuilt, 0);
  const GlyphAtlas& atlas = Ui().AtlasFor(Font::Default());
  const int before = atlas.GetTexture()->Width() * atlas.GetTexture()->Height();
  const auto otherVersion = other.MeshVersion();
  // Sixty large ideographs do not fit a 256 x 256 texture.
  std::string many;
  // Encodes each code point by hand as three UTF-8 bytes, a form that fits the range 0x800 to
  // 0xFFFF. The first one, 0x4E00, becomes E4 B8 80.
  for (char32_t cp = 0x4E00; cp < 0x4E00 + 60; ++cp) {
    many += char(0xE0 | (cp >> 12));
    many += char(0x80 | ((cp >> 6) & 0x3F));
    many += char(0x80 | (cp & 0x3F));
  }
  text->SetFontSize(60);
  // Makes the box large enough that no line is dropped: about 33 characters of size 60 fit across
  // 2000 units, so the text needs two lines.
  text->GetRectTransform()->SetSizeDelta({2000, 2000});
  text->SetText(many);
  Build();
  EXPECT_EQ(rebuilt, 1);
  EXPECT_GT(atlas.GetTexture()->Width() * atlas.GetTexture()->Height(), before);
  // The second label's own text did not change, but its UVs were fractions of the old texture size
  // and would point at the wrong glyphs.
  EXPECT_NE(other.MeshVersion(), otherVersion) << "texts of the font are rebuilt with the new UVs";
  // Every glyph's UVs lie in the grown texture.
  for (const UIVertex& v : text->MeshVertices()) {
    EXPECT_GE(v.uv0.x, 0.0f);
    EXPECT_LE(v.uv0.x, 1.0f);
    EXPECT_GE(v.uv0.y, 0.0f);
    EXPECT_LE(v.uv0.y, 1.0f);
  }
  // All glyphs are in the atlas by now, so another update must not raise the event again.
  Build();
  EXPECT_EQ(rebuilt, 1);
}

} // namespace
} // namespace Engine::UI::Testing
