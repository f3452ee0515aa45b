#pragma once
// Automatic layout: groups that place and size their children, elements that state the sizes they
// want, and a fitter that sizes an element to its content.
//
// Every element has, per axis, a minimum, a preferred and a flexible size. A layout group's are
// worked out from its children (plus padding and spacing); any other element's come from its
// text (the size of its last build) and are overridden by a LayoutElement's values >= 0. A group
// places its active children (those without ignoreLayout) from its top-left corner: it sets their
// anchors to the parent's top-left (per axis it drives), their size and their anchored position.
//
// Layout is rebuilt only when marked dirty: changing a group, a layout element or a fitter, a
// group's rectangle changing size, a child enabled, disabled, added or removed, or a call to
// LayoutRebuilder::MarkLayoutForRebuild. The rebuild runs in the UI's layout pass (every frame
// before drawing, and before hit tests and rectangle reads) over the outermost group of the
// marked chain: sizes wanted across (children first), sizes set across (parents first), then the
// same down, so a group's height may depend on the widths it was given. Main thread only.

#include "platform/core/math.h"
#include "platform/core/signal.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/ui/text.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::UI {

class RectTransform;

// Inner margins in canvas units.
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int Horizontal() const { return left + right; }
  int Vertical() const { return top + bottom; }
};
// At namespace scope: inside the struct the description is not found and data can't name fields.
BOOST_DESCRIBE_STRUCT(RectOffset, (), (left, right, top, bottom))
PARKLINE_REFLECT_DECLARE(RectOffset);

// Sizes an element asks of the group it is in; -1 leaves a value to the element's content.
class LayoutElement : public Component {
public:
  LayoutElement() = default;
  bool IgnoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool on);
  float MinWidth() const { return values_[0]; }
  void SetMinWidth(float v) { Set(0, v); }
  float MinHeight() const { return values_[1]; }
  void SetMinHeight(float v) { Set(1, v); }
  float PreferredWidth() const { return values_[2]; }
  void SetPreferredWidth(float v) { Set(2, v); }
  float PreferredHeight() const { return values_[3]; }
  void SetPreferredHeight(float v) { Set(3, v); }
  float FlexibleWidth() const { return values_[4]; }
  void SetFlexibleWidth(float v) { Set(4, v); }
  float FlexibleHeight() const { return values_[5]; }
  void SetFlexibleHeight(float v) { Set(5, v); }

  void OnEnable() override;
  void OnDisable() override;
  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new LayoutElement(*this));
  }
  BOOST_DESCRIBE_CLASS(LayoutElement, (Engine::Component), (), (), ())

protected:
  LayoutElement(const LayoutElement& other) = default;

private:
  void Set(int index, float v);
  bool ignoreLayout_ = false;
  float values_[6] = {-1, -1, -1, -1, -1, -1};
};

// What an element wants along one axis.
struct LayoutSizes {
  float min = 0.0f;
  float preferred = 0.0f;
  float flexible = 0.0f;
};

namespace LayoutUtility {
// axis 0 = horizontal, 1 = vertical. A group answers what its last calculation found.
LayoutSizes GetSizes(const RectTransform& rect, int axis);
inline float GetMinSize(const RectTransform& r, int axis) { return GetSizes(r, axis).min; }
inline float GetPreferredSize(const RectTransform& r, int axis) { return GetSizes(r, axis).preferred; }
inline float GetFlexibleSize(const RectTransform& r, int axis) { return GetSizes(r, axis).flexible; }
} // namespace LayoutUtility

class LayoutGroup : public Component {
public:
  ~LayoutGroup() override;

  const RectOffset& Padding() const { return padding_; }
  void SetPadding(const RectOffset& padding);
  // Where the children sit when they take less room than the group has.
  TextAnchor ChildAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor alignment);

  // The sizes found by the last calculation (axis 0 or 1).
  const LayoutSizes& Totals(int axis) const { return totals_[axis]; }
  // The children placed by the last rebuild, in order.
  const std::vector<RectTransform*>& RectChildren() const { return children_; }

  // The rebuild steps (LayoutRebuilder calls them in order).
  virtual void CalculateLayoutInputHorizontal();
  virtual void CalculateLayoutInputVertical() = 0;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;

  void OnEnable() override;
  void OnDisable() override;
  BOOST_DESCRIBE_CLASS(LayoutGroup, (Engine::Component), (), (), ())

protected:
  LayoutGroup() = default;
  LayoutGroup(const LayoutGroup& other);
  // Marks this group's layout for a rebuild.
  void SetDirty();
  void SetTotals(int axis, float min, float preferred, float flexible);
  // Offset from the group's edge (left or top) at which content of that size starts.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float AlignmentOnAxis(int axis) const;
  // Places a child from the group's left (axis 0) or top (axis 1) edge; a size < 0 keeps its size.
  void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size = -1.0f);
  RectTransform* OwnRect() const;

  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> children_;

private:
  friend class LayoutRebuilder;
  LayoutSizes totals_[2];
  RectTransform* self_ = nullptr; // the own rect during a rebuild
  Connection dimensions_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
  float Spacing() const { return spacing_; }
  void SetSpacing(float spacing);
  // Whether the group sets the children's sizes (from their layout sizes), or only places them.
  bool ChildControlWidth() const { return control_[0]; }
  void SetChildControlWidth(bool on) { SetFlag(control_[0], on); }
  bool ChildControlHeight() const { return control_[1]; }
  void SetChildControlHeight(bool on) { SetFlag(control_[1], on); }
  // Whether children share the room left over as if each had a flexible size of at least 1.
  bool ChildForceExpandWidth() const { return expand_[0]; }
  void SetChildForceExpandWidth(bool on) { SetFlag(expand_[0], on); }
  bool ChildForceExpandHeight() const { return expand_[1]; }
  void SetChildForceExpandHeight(bool on) { SetFlag(expand_[1], on); }

  BOOST_DESCRIBE_CLASS(HorizontalOrVerticalLayoutGroup, (LayoutGroup), (), (), ())

protected:
  HorizontalOrVerticalLayoutGroup() = default;
  HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup& other) = default;
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

private:
  void SetFlag(bool& flag, bool on);
  LayoutSizes ChildSizes(const RectTransform& child, int axis) const;
  float spacing_ = 0.0f;
  bool control_[2] = {true, true};
  bool expand_[2] = {true, true};
};

// Children in a row from the left.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
  HorizontalLayoutGroup() = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new HorizontalLayoutGroup(*this));
  }
  BOOST_DESCRIBE_CLASS(HorizontalLayoutGroup, (HorizontalOrVerticalLayoutGroup), (), (), ())

protected:
  HorizontalLayoutGroup(const HorizontalLayoutGroup& other) = default;
};

// Children in a column from the top.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
  VerticalLayoutGroup() = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new VerticalLayoutGroup(*this));
  }
  BOOST_DESCRIBE_CLASS(VerticalLayoutGroup, (HorizontalOrVerticalLayoutGroup), (), (), ())

protected:
  VerticalLayoutGroup(const VerticalLayoutGroup& other) = default;
};

enum class GridCorner : std::uint8_t { UpperLeft, UpperRight, LowerLeft, LowerRight };
BOOST_DESCRIBE_ENUM(GridCorner, UpperLeft, UpperRight, LowerLeft, LowerRight)
enum class GridAxis : std::uint8_t { Horizontal, Vertical };
BOOST_DESCRIBE_ENUM(GridAxis, Horizontal, Vertical)
enum class GridConstraint : std::uint8_t { Flexible, FixedColumnCount, FixedRowCount };
BOOST_DESCRIBE_ENUM(GridConstraint, Flexible, FixedColumnCount, FixedRowCount)

// Cells of one size in rows and columns, filled from startCorner along startAxis. Flexible fits as
// many columns (or rows) as the rectangle holds; the fixed constraints give constraintCount columns
// or rows. The block of cells is placed by childAlignment inside the padding.
class GridLayoutGroup : public LayoutGroup {
public:
  GridLayoutGroup() = default;
  Vector2 CellSize() const { return cellSize_; }
  void SetCellSize(Vector2 size);
  Vector2 GetSpacing() const { return spacing_; }
  void SetSpacing(Vector2 spacing);
  GridCorner StartCorner() const { return startCorner_; }
  void SetStartCorner(GridCorner corner);
  GridAxis StartAxis() const { return startAxis_; }
  void SetStartAxis(GridAxis axis);
  GridConstraint Constraint() const { return constraint_; }
  void SetConstraint(GridConstraint constraint);
  // At least 1.
  int ConstraintCount() const { return constraintCount_; }
  void SetConstraintCount(int count);

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }
  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new GridLayoutGroup(*this));
  }
  BOOST_DESCRIBE_CLASS(GridLayoutGroup, (LayoutGroup), (), (), ())

protected:
  GridLayoutGroup(const GridLayoutGroup& other) = default;

private:
  void SetCellsAlongAxis(int axis);
  Vector2 cellSize_{100.0f, 100.0f};
  Vector2 spacing_{0.0f, 0.0f};
  GridCorner startCorner_ = GridCorner::UpperLeft;
  GridAxis startAxis_ = GridAxis::Horizontal;
  GridConstraint constraint_ = GridConstraint::Flexible;
  int constraintCount_ = 2;
};

enum class FitMode : std::uint8_t { Unconstrained, MinSize, PreferredSize };
BOOST_DESCRIBE_ENUM(FitMode, Unconstrained, MinSize, PreferredSize)

// Sizes its own rectangle to its minimum or preferred size, per axis (the content of a scroll
// view under a layout group, a label that grows with its text).
class ContentSizeFitter : public Component {
public:
  ContentSizeFitter() = default;
  FitMode HorizontalFit() const { return fit_[0]; }
  void SetHorizontalFit(FitMode mode);
  FitMode VerticalFit() const { return fit_[1]; }
  void SetVerticalFit(FitMode mode);
  void SetLayout(int axis);

  void OnEnable() override;
  void OnDisable() override;
  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new ContentSizeFitter(*this));
  }
  BOOST_DESCRIBE_CLASS(ContentSizeFitter, (Engine::Component), (), (), ())

protected:
  ContentSizeFitter(const ContentSizeFitter& other) = default;

private:
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

class LayoutRebuilder {
public:
  // Marks the layout that rect takes part in (the outermost group above it, or its own group or
  // fitter) for a rebuild in the next layout pass. Nothing happens for a rect outside any layout.
  static void MarkLayoutForRebuild(RectTransform& rect);
  // Rebuilds that layout now.
  static void ForceRebuildLayoutImmediate(RectTransform& rect);
  // The layout pass's step: rebuilds one marked root.
  static void Rebuild(RectTransform& root);
};

PARKLINE_REFLECT_DECLARE(LayoutElement);
PARKLINE_REFLECT_DECLARE(LayoutGroup);
PARKLINE_REFLECT_DECLARE(HorizontalOrVerticalLayoutGroup);
PARKLINE_REFLECT_DECLARE(HorizontalLayoutGroup);
PARKLINE_REFLECT_DECLARE(VerticalLayoutGroup);
PARKLINE_REFLECT_DECLARE(GridLayoutGroup);
PARKLINE_REFLECT_DECLARE(ContentSizeFitter);

} // namespace Engine::UI
