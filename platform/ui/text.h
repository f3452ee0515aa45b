#pragma once
// Texts: a graphic that lays out and draws a string with a dynamic font.
//
// Layout: the text is shaped with HarfBuzz per run of equal size and weight; lines wrap at spaces
// and between CJK characters (never before closing punctuation nor after opening punctuation),
// or inside a word that is wider than the rectangle; "\n" breaks a line. Each line is as high as
// lineSpacing x the font's line height at the largest size on it. Lines that do not fit the
// rectangle's height are dropped under VerticalWrapMode::Truncate. alignment places the block and
// each line (upper-left ... lower-right).
//
// Rich text (when supportRichText): <b>...</b>, <size=N>...</size>, <color=#RRGGBB[AA]>...</color>
// or a colour name (red, green, blue, white, black, yellow, grey, orange, cyan, magenta). Tags
// nest; a tag that is not well formed, or a closing tag with no opening, is drawn as text.
//
// maxVisibleCharacters limits the characters drawn (tags do not count); -1 draws all. Glyphs are
// rasterised at the font size times the canvas scale factor, so they stay crisp on screen.
// Main thread only.

#include "platform/reflection/reflect.h"
#include "platform/ui/graphic.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI {

class Font;
class GlyphAtlas;

enum class FontStyle : std::uint8_t { Normal, Bold };
BOOST_DESCRIBE_ENUM(FontStyle, Normal, Bold)
enum class TextAnchor : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
BOOST_DESCRIBE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                    LowerLeft, LowerCenter, LowerRight)
enum class HorizontalWrapMode : std::uint8_t { Wrap, Overflow };
BOOST_DESCRIBE_ENUM(HorizontalWrapMode, Wrap, Overflow)
enum class VerticalWrapMode : std::uint8_t { Truncate, Overflow };
BOOST_DESCRIBE_ENUM(VerticalWrapMode, Truncate, Overflow)

// One laid-out character (for tests and caret placement).
struct TextCharInfo {
  char32_t codePoint = 0;
  int line = 0;
  float x = 0.0f;       // pen position on the line, in the text's space
  float advance = 0.0f; // width taken on the line
  float size = 0.0f;
};

class Text : public Graphic {
public:
  Text() = default;
  ~Text() override;

  const std::string& GetText() const { return text_; }
  void SetText(std::string_view text);
  // Null draws with Font::Default().
  const std::shared_ptr<Font>& GetFont() const { return font_; }
  void SetFont(std::shared_ptr<Font> font);
  int FontSize() const { return fontSize_; }
  void SetFontSize(int size);
  FontStyle GetFontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor anchor);
  HorizontalWrapMode HorizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode mode);
  VerticalWrapMode VerticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode mode);
  bool SupportRichText() const { return richText_; }
  void SetSupportRichText(bool on);
  int MaxVisibleCharacters() const { return maxVisible_; }
  void SetMaxVisibleCharacters(int count);

  // Characters of the text without the rich-text tags.
  int CharacterCount() const;
  // Layout as of the last rebuild.
  const std::vector<TextCharInfo>& Characters() const { return chars_; }
  int LineCount() const { return lineCount_; }
  // Size the text would take without wrapping (width) and wrapped to the rectangle (height).
  float PreferredWidth() const { return preferredWidth_; }
  float PreferredHeight() const { return preferredHeight_; }

  const Texture* MainTexture() const override;
  std::shared_ptr<Texture> MainTextureShared() const override;
  std::unique_ptr<Component> Clone() const override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(Text, (Graphic), (), (), ())

protected:
  Text(const Text& other);
  void OnPopulateMesh(VertexHelper& vh) override;

private:
  friend class UISystem;
  GlyphAtlas* Atlas();
  const std::shared_ptr<Font>& UsedFont() const;

  std::string text_;
  std::shared_ptr<Font> font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  float lineSpacing_ = 1.0f;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  bool richText_ = true;
  int maxVisible_ = -1;

  std::vector<TextCharInfo> chars_;
  int lineCount_ = 0;
  float preferredWidth_ = 0.0f, preferredHeight_ = 0.0f;
  GlyphAtlas* atlas_ = nullptr; // of the used font in this World
  bool registered_ = false;
};

PARKLINE_REFLECT_DECLARE(Text);

} // namespace Engine::UI
