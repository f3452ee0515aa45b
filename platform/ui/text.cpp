/*
 * Lays out a string with a font and emits the glyph quads that draw it. OnPopulateMesh does the
 * work in order: Parse turns the text into styled characters, runs of equal style are shaped,
 * characters are broken into lines, the fitting lines are chosen, and quads are written with UVs
 * from the font's GlyphAtlas. Setters store a changed value and mark the vertices dirty, so the
 * layout getters keep old results until the next rebuild. An enabled text is registered with the
 * World's UISystem, which can then dirty the texts of a font whose atlas was rebuilt.
 */
#include "platform/ui/text.h"

#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Engine::UI {

namespace {

// One character after tag removal, with its full style, so later steps need no tag state. Its
// position in the vector is the character index that Line, GlyphRun and the advances refer to.
struct RichChar {
  char32_t cp;
  float size;
  Color color;
  bool bold;
  bool tinted; // colour set by a tag
};

// A shaped glyph, already scaled from font units. charIndex names the character it belongs to; a
// character may own several glyphs or none.
struct GlyphRun {
  std::uint32_t glyph;
  int charIndex;
  float advance; // text units
  float xOffset, yOffset;
};

// Trailing spaces lie inside [start, end) but are left out of width. The next line may start past
// end, as it does after a newline.
struct Line {
  int start = 0, end = 0; // characters [start, end)
  float width = 0.0f;
  float maxSize = 0.0f;
};

// Decodes one UTF-8 sequence at i; malformed bytes become U+FFFD, one byte each.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  // i must be below s.size(); the loop in Parse ensures it.
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) {
    return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0u) == 0x80u;
  };
  if (b0 < 0x80u) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0u) == 0xC0u)
    len = 2, cp = b0 & 0x1Fu;
  else if ((b0 & 0xF0u) == 0xE0u)
    len = 3, cp = b0 & 0x0Fu;
  else if ((b0 & 0xF8u) == 0xF0u)
    len = 4, cp = b0 & 0x07u;
  else {
    ++i;
    return 0xFFFD;
  }
  // The whole sequence is checked before i moves past it, and cont also fails at the end of the
  // text. A broken sequence costs one byte, so a valid character right behind it is still decoded.
  for (int k = 1; k < len; ++k)
    if (!cont(i + std::size_t(k))) {
      ++i;
      return 0xFFFD;
    }
  // Six bits come from each following byte: E2 82 AC starts with 0x02, becomes 0x82, then 0x20AC.
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3Fu);
  i += std::size_t(len);
  return cp;
}

// Exact, case-sensitive match; out is left alone when the name is unknown.
bool NamedColor(std::string_view name, Color& out) {
  struct Named {
    std::string_view name;
    Color color;
  };
  static constexpr Named table[] = {
      {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},      {"blue", {0, 0, 1, 1}},
      {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},         {"yellow", {1, 1, 0, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},
      {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
  };
  for (const Named& n : table)
    if (n.name == name) {
      out = n.color;
      return true;
    }
  return false;
}

// Parses the text into characters with their size, colour and weight.
void Parse(std::string_view text, bool rich, float baseSize, bool baseBold, std::vector<RichChar>& out) {
  out.clear();
  // Sizes and colours are stacks, so a closing tag brings back the enclosing value. Weight has two
  // states, so a nesting count is enough.
  std::vector<float> sizes;
  std::vector<Color> colors;
  int bold = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (rich && text[i] == '<') {
      const std::size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool taken = false;
        if (tag == "b") {
          ++bold;
          taken = true;
        } else if (tag == "/b") {
          if (bold > 0) --bold, taken = true;
        } else if (tag.starts_with("size=")) {
          std::string_view v = tag.substr(5);
          // A lone quote is both front and back; the length test keeps the substr below from
          // computing 1 - 2, which would wrap around.
          if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2)
            v = v.substr(1, v.size() - 2);
          float n = 0;
          const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
          // The number must fill the whole value: "20" is taken, while "20px", "0" and "1001"
          // leave the tag to be drawn as text.
          if (ec == std::errc() && p == v.data() + v.size() && n > 0.0f && n <= 1000.0f) {
            sizes.push_back(n);
            taken = true;
          }
        } else if (tag == "/size") {
          if (!sizes.empty()) sizes.pop_back(), taken = true;
        } else if (tag.starts_with("color=")) {
          std::string_view v = tag.substr(6);
          if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2)
            v = v.substr(1, v.size() - 2);
          Color c;
          if (Color::TryParseHex(v, c) || NamedColor(v, c)) {
            colors.push_back(c);
            taken = true;
          }
        } else if (tag == "/color") {
          if (!colors.empty()) colors.pop_back(), taken = true;
        }
        // An untaken tag falls through and just its '<' is consumed as a character; the rest
        // follows in later turns of the loop.
        if (taken) {
          i = close + 1;
          continue;
        }
      }
    }
    const char32_t cp = NextCodePoint(text, i);
    // Dropping the carriage return makes "\r\n" count as one line break and one character.
    if (cp == '\r') continue;
    out.push_back({cp, sizes.empty() ? baseSize : sizes.back(),
                   colors.empty() ? Color::White() : colors.back(), baseBold || bold > 0, !colors.empty()});
  }
}

// 0x3000 is the ideographic space. A newline is not a space here, as it ends a line by itself.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
bool IsCJK(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}
// Closing punctuation that may not begin a line, opening punctuation that may not end one.
bool NoBreakBefore(char32_t c) {
  static constexpr char32_t list[] = {U'，', U'。', U'、', U'！', U'？', U'：', U'；', U'）', U'」', U'』',
                                      U'》', U'〉', U'】', U'”',  U'’',  U'…',  U'・', U'ー', U'!',  U'?',
                                      U',',  U'.',  U':',  U';',  U')',  U']',  U'}',  U'%'};
  return std::find(std::begin(list), std::end(list), c) != std::end(list);
}
bool NoBreakAfter(char32_t c) {
  static constexpr char32_t list[] = {U'（', U'「', U'『', U'《', U'〈', U'【', U'“', U'‘', U'(', U'[', U'{'};
  return std::find(std::begin(list), std::end(list), c) != std::end(list);
}

// Buffers for OnPopulateMesh, refilled on each rebuild; their capacity is kept, which saves
// allocations.
struct Scratch {
  std::vector<RichChar> chars;
  std::vector<char32_t> run;
  std::vector<ShapedGlyph> shaped;
  std::vector<GlyphRun> glyphs;
  std::vector<float> advance;
  std::vector<Line> lines;
};

} // namespace

// Layout results, the atlas pointer and the registration flag are not copied: the clone registers
// itself in OnEnable and finds the atlas of its own World.
Text::Text(const Text& other)
    : Graphic(other), text_(other.text_), font_(other.font_), fontSize_(other.fontSize_),
      fontStyle_(other.fontStyle_), lineSpacing_(other.lineSpacing_), alignment_(other.alignment_),
      horizontalOverflow_(other.horizontalOverflow_), verticalOverflow_(other.verticalOverflow_),
      richText_(other.richText_), maxVisible_(other.maxVisible_) {}

Text::~Text() = default;

std::unique_ptr<Component> Text::Clone() const { return std::unique_ptr<Component>(new Text(*this)); }

void Text::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text);
  SetVerticesDirty();
}
void Text::SetFont(std::shared_ptr<Font> font) {
  if (font == font_) return;
  font_ = std::move(font);
  // The cached atlas belongs to the old font; Atlas() looks up the new one on the next rebuild.
  atlas_ = nullptr;
  SetVerticesDirty();
}
void Text::SetFontSize(int size) {
  size = std::clamp(size, 1, 1000);
  if (size == fontSize_) return;
  fontSize_ = size;
  SetVerticesDirty();
}
void Text::SetFontStyle(FontStyle style) {
  if (style == fontStyle_) return;
  fontStyle_ = style;
  SetVerticesDirty();
}
void Text::SetLineSpacing(float spacing) {
  // NaN never equals the stored value, so the equality test alone would let it through into the
  // layout.
  if (!std::isfinite(spacing) || spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  SetVerticesDirty();
}
void Text::SetAlignment(TextAnchor anchor) {
  if (anchor == alignment_) return;
  alignment_ = anchor;
  SetVerticesDirty();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
  if (mode == horizontalOverflow_) return;
  horizontalOverflow_ = mode;
  SetVerticesDirty();
}
void Text::SetVerticalOverflow(VerticalWrapMode mode) {
  if (mode == verticalOverflow_) return;
  verticalOverflow_ = mode;
  SetVerticesDirty();
}
void Text::SetSupportRichText(bool on) {
  if (on == richText_) return;
  richText_ = on;
  SetVerticesDirty();
}
void Text::SetMaxVisibleCharacters(int count) {
  // Negative counts collapse to -1, so -5 also means no limit and does not count as a change from
  // -1.
  count = std::max(count, -1);
  if (count == maxVisible_) return;
  maxVisible_ = count;
  SetVerticesDirty();
}

// Parses afresh, so the count holds even before the first rebuild. Weight does not affect it,
// hence the plain false.
int Text::CharacterCount() const {
  std::vector<RichChar> chars;
  Parse(text_, richText_, float(fontSize_), false, chars);
  return int(chars.size());
}

const std::shared_ptr<Font>& Text::UsedFont() const { return font_ ? font_ : Font::Default(); }

GlyphAtlas* Text::Atlas() {
  const auto& font = UsedFont();
  if (!font) return nullptr;
  // Looked up once and cached; SetFont clears the cache.
  if (!atlas_) atlas_ = &UISystem::Of(GetWorld()).AtlasFor(font);
  return atlas_;
}

// Null until a rebuild has resolved the atlas through Atlas().
const Texture* Text::MainTexture() const { return atlas_ ? atlas_->GetTexture().get() : nullptr; }
std::shared_ptr<Texture> Text::MainTextureShared() const {
  return atlas_ ? std::shared_ptr<Texture>(atlas_->GetTexture()) : nullptr;
}

void Text::OnEnable() {
  UISystem::Of(GetWorld()).AddText(this);
  registered_ = true;
  Graphic::OnEnable();
}

void Text::OnDisable() {
  // UISystem's destructor clears registered_, so a text that outlives the system does not call
  // back into it.
  if (registered_)
    if (auto* s = GetWorld().FindService<UISystem>()) s->RemoveText(this);
  registered_ = false;
  Graphic::OnDisable();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  static thread_local Scratch s;
  // Results are reset before the early returns, so a text without a font or characters reports an
  // empty layout.
  chars_.clear();
  lineCount_ = 0;
  preferredWidth_ = preferredHeight_ = 0.0f;
  const std::shared_ptr<Font>& font = UsedFont();
  GlyphAtlas* atlas = Atlas();
  if (!font || !atlas) return;
  const Engine::Rect rect = PixelAdjustedRect();
  float scale = 1.0f;
  if (const Canvas* c = GetCanvas()) scale = c->ScaleFactor();
  // Written as a negation so that NaN is caught along with zero and negative factors; scale is a
  // divisor below.
  if (!(scale > 0.0f)) scale = 1.0f;
  const float em = font->UnitsPerEm();

  Parse(text_, richText_, float(fontSize_), fontStyle_ == FontStyle::Bold, s.chars);
  const int n = int(s.chars.size());
  if (n == 0) return;

  // Shape runs of one size and weight, lines apart.
  s.glyphs.clear();
  s.advance.assign(std::size_t(n), 0.0f);
  for (int start = 0; start < n;) {
    int end = start;
    // A run stops at a newline, so nothing is shaped across lines and newlines keep an advance of
    // 0. Colour does not split a run.
    while (end < n && s.chars[std::size_t(end)].cp != '\n' &&
           s.chars[std::size_t(end)].size == s.chars[std::size_t(start)].size &&
           s.chars[std::size_t(end)].bold == s.chars[std::size_t(start)].bold)
      ++end;
    if (end == start) { // a line break
      ++start;
      continue;
    }
    s.run.clear();
    for (int i = start; i < end; ++i) s.run.push_back(s.chars[std::size_t(i)].cp);
    s.shaped.clear();
    font->Shape(s.run, s.shaped);
    const float k = s.chars[std::size_t(start)].size / em;
    for (const ShapedGlyph& g : s.shaped) {
      // Clusters count from the start of the run. Several glyphs of one character add up in its
      // advance; a character that no cluster names, such as the later part of a ligature, keeps 0.
      const int ci = start + int(g.cluster);
      s.glyphs.push_back({g.glyph, ci, g.advance * k, g.xOffset * k, g.yOffset * k});
      s.advance[std::size_t(ci)] += g.advance * k;
    }
    start = end;
  }

  // Break into lines.
  const bool wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
  // The small tolerance keeps a line exactly as wide as the rectangle from wrapping through float
  // rounding.
  const float limit = wrap ? rect.width + 0.001f : std::numeric_limits<float>::infinity();
  s.lines.clear();
  Line line;
  float x = 0.0f;
  int lastBreak = -1;
  float unwrapped = 0.0f, unwrappedMax = 0.0f;
  // Closes the current line at end and opens one at next. Trailing spaces are left out of the
  // width so that centred and right-aligned lines sit by their visible text, but they still count
  // for the line's largest size. An empty line takes the base font size, so it keeps its height.
  auto finish = [&](int end, int next) {
    line.end = end;
    float w = 0.0f, size = 0.0f;
    int last = end;
    while (last > line.start && IsSpace(s.chars[std::size_t(last - 1)].cp)) --last;
    for (int i = line.start; i < end; ++i) {
      if (i < last) w += s.advance[std::size_t(i)];
      size = std::max(size, s.chars[std::size_t(i)].size);
    }
    line.width = w;
    line.maxSize = size > 0.0f ? size : float(fontSize_);
    s.lines.push_back(line);
    line = Line{};
    line.start = next;
    x = 0.0f;
    lastBreak = -1;
  };
  for (int i = 0; i < n; ++i) {
    const char32_t cp = s.chars[std::size_t(i)].cp;
    if (cp == '\n') {
      unwrappedMax = std::max(unwrappedMax, unwrapped);
      unwrapped = 0.0f;
      finish(i, i + 1);
      continue;
    }
    unwrapped += s.advance[std::size_t(i)];
    if (i > line.start) {
      const char32_t prev = s.chars[std::size_t(i - 1)].cp;
      // lastBreak is the index that would open the next line: in "ab cd" it becomes 3, at the 'c'.
      // With several spaces the break waits for the first character after them.
      if ((IsSpace(prev) && !IsSpace(cp)) ||
          ((IsCJK(cp) || IsCJK(prev)) && !NoBreakBefore(cp) && !NoBreakAfter(prev) && !IsSpace(cp)))
        lastBreak = i;
    }
    const float adv = s.advance[std::size_t(i)];
    // With a limit of 100, x at 95 and an advance of 10 the character does not fit. The line then
    // ends at the last break, or right before this character when there is none. The test against
    // line.start ensures that a line holds at least one character, however narrow the rectangle.
    // Spaces never trigger a wrap.
    if (wrap && !IsSpace(cp) && x + adv > limit && i > line.start) {
      if (lastBreak > line.start) {
        const int at = lastBreak;
        finish(at, at);
        // finish has reset x, so the characters carried over to the new line are measured again.
        for (int k = at; k < i; ++k) x += s.advance[std::size_t(k)];
      } else {
        finish(i, i);
      }
    }
    // Spaces that open a wrapped line take no room.
    if (i == line.start && IsSpace(cp) && !s.lines.empty() && s.lines.back().end == i) {
      // A wrapped line starts where the previous one ended, but after a newline start is end + 1;
      // indentation after a newline therefore keeps its width.
      line.start = i + 1;
      continue;
    }
    x += adv;
  }
  unwrappedMax = std::max(unwrappedMax, unwrapped);
  // Text ending in a newline gets an empty last line here: "a\n" gives two lines.
  finish(n, n);
  preferredWidth_ = unwrappedMax;

  // Which lines fit, and the block's height.
  float total = 0.0f;
  int kept = 0;
  for (const Line& l : s.lines) {
    const float h = font->LineHeight(l.maxSize) * lineSpacing_;
    // Three lines of height 20 in a rectangle of height 50 keep two, with total 40. The first line
    // that does not fit ends the search, even if a smaller one follows.
    if (verticalOverflow_ == VerticalWrapMode::Truncate && total + h > rect.height + 0.001f) break;
    total += h;
    ++kept;
  }
  // Dropped lines count here, 60 in that case, so a parent can see how much room the text needs.
  float all = 0.0f;
  for (const Line& l : s.lines) all += font->LineHeight(l.maxSize) * lineSpacing_;
  preferredHeight_ = all;
  lineCount_ = kept;

  const int a = int(alignment_);
  // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, which gives
  // column 2 and row 1.
  const int column = a % 3, row = a / 3;
  float top = rect.YMax();
  // y points up. For a rectangle from 0 to 100 and a block of 40, top is 70 and the block ends at
  // 30.
  if (row == 1) top = rect.YMin() + (rect.height + total) * 0.5f;
  if (row == 2) top = rect.YMin() + total;
  // Rounds to whole screen pixels: at scale 2, 10.3 becomes 10.5.
  auto snap = [scale](float v) { return std::round(v * scale) / scale; };

  // Glyph quads.
  std::size_t gi = 0;
  int visible = 0;
  chars_.reserve(std::size_t(n));
  const Color base = DrawnColor();
  for (int li = 0; li < int(s.lines.size()); ++li) {
    const Line& l = s.lines[std::size_t(li)];
    const float h = font->LineHeight(l.maxSize) * lineSpacing_;
    // The extra height from line spacing is split evenly above and below: a 20-unit line at
    // spacing 1.5 takes 30, and its text starts 5 lower.
    const float baseline =
        snap(top - (font->Ascender() * l.maxSize / em) - (h - font->LineHeight(l.maxSize)) * 0.5f);
    float left = rect.XMin();
    if (column == 1) left = rect.XMin() + (rect.width - l.width) * 0.5f;
    if (column == 2) left = rect.XMax() - l.width;
    left = snap(left);
    float pen = left;
    const bool shown = li < kept;
    while (gi < s.glyphs.size() && s.glyphs[gi].charIndex < l.start) ++gi;
    for (int ci = l.start; ci < l.end; ++ci) {
      const RichChar& rc = s.chars[std::size_t(ci)];
      // Characters of dropped or hidden lines are recorded too, so chars_ covers the full text.
      chars_.push_back({rc.cp, li, pen, s.advance[std::size_t(ci)], rc.size});
      // Hidden characters still pass through the layout, so raising the limit step by step reveals
      // text without moving it.
      const bool draw = shown && (maxVisible_ < 0 || visible < maxVisible_);
      ++visible;
      const float charPen = pen;
      // gi runs forward once over the glyphs of the text, in step with the character index.
      for (; gi < s.glyphs.size() && s.glyphs[gi].charIndex == ci; ++gi) {
        const GlyphRun& g = s.glyphs[gi];
        if (draw && !IsSpace(rc.cp)) {
          // Size 14 at scale 1.5 is requested as 21 pixels. The glyph's pixel measures are divided
          // by scale below to return to text units.
          const int px = std::max(1, int(std::lround(rc.size * scale)));
          const GlyphAtlas::Glyph& ag = atlas->Request(g.glyph, px, rc.bold);
          if (ag.width > 0 && ag.height > 0) {
            const float x0 = snap(pen + g.xOffset) + float(ag.left) / scale;
            const float y1 = baseline + g.yOffset + float(ag.top) / scale;
            const float x1 = x0 + float(ag.width) / scale, y0 = y1 - float(ag.height) / scale;
            const Vector4 uv = atlas->UV(ag);
            Color c = rc.tinted ? rc.color : base;
            // A tag replaces the colour but not the fade: tag alpha 0.5 under a text alpha of 0.5
            // draws at 0.25.
            if (rc.tinted) c.a *= base.a;
            const Color32 c32 = Color32::FromColor(c);
            const UIVertex quad[4] = {{{x0, y0, 0.0f}, c32, {uv.x, uv.y}},
                                      {{x0, y1, 0.0f}, c32, {uv.x, uv.w}},
                                      {{x1, y1, 0.0f}, c32, {uv.z, uv.w}},
                                      {{x1, y0, 0.0f}, c32, {uv.z, uv.y}}};
            vh.AddQuad(quad);
          }
        }
        pen += g.advance;
      }
      pen = charPen + s.advance[std::size_t(ci)];
    }
    // Characters skipped between lines (line breaks, leading spaces) still count as shown ones.
    if (li + 1 < int(s.lines.size()))
      for (int ci = l.end; ci < s.lines[std::size_t(li + 1)].start; ++ci) {
        chars_.push_back({s.chars[std::size_t(ci)].cp, li, pen, 0.0f, s.chars[std::size_t(ci)].size});
        ++visible;
      }
    top -= h;
  }
}

} // namespace Engine::UI
