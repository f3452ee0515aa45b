/*
 * Works out how large UI rectangles want to be and then sizes and places them, one axis at a time.
 * A changed element, group or fitter goes to MarkLayoutForRebuild, which climbs to the outermost
 * group and hands it to the UI system; Rebuild then runs on that root. Groups carry state from
 * step to step in children_, totals_ and self_, all first filled by the horizontal calculation, so
 * that step has to come before the other three. Every placement lays the child out at once,
 * because groups and fitters further down read LastRect in the same pass.
 */
#include "platform/ui/layout.h"

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::UI {

namespace {

float& AxisRef(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// A disabled group counts as no group at all, so it neither gives sizes, nor joins a chain of
// parents, nor takes part in a rebuild.
LayoutGroup* GroupOn(const SceneObject& o) {
  auto* g = o.GetComponent<LayoutGroup>();
  return g && g->IsActiveAndEnabled() ? g : nullptr;
}
ContentSizeFitter* FitterOn(const SceneObject& o) {
  auto* f = o.GetComponent<ContentSizeFitter>();
  return f && f->IsActiveAndEnabled() ? f : nullptr;
}
// Looks at the direct parent only. A plain object in between ends the chain, even if a rect sits
// higher up.
RectTransform* ParentRect(const RectTransform& rt) {
  const Transform* p = rt.GetTransform().Parent();
  return p ? p->GetObject().GetComponent<RectTransform>() : nullptr;
}
// The flag counts only while the element is enabled; disabling the element puts the object back
// into its group.
bool Ignored(const SceneObject& o) {
  const auto* e = o.GetComponent<LayoutElement>();
  return e && e->IsActiveAndEnabled() && e->IgnoreLayout();
}

template <class F> void ForEachActiveRectChild(RectTransform& rt, F&& f) {
  for (Transform* child : rt.GetTransform().Children()) {
    SceneObject& o = child->GetObject();
    if (!o.ActiveInHierarchy() || o.IsBeingDestroyed()) continue;
    if (auto* c = o.GetComponent<RectTransform>()) f(*c);
  }
}

} // namespace

// Lays a rect out again inside its parent right away, so what the next step reads is current.
struct LayoutAccess {
  // The parent's LastRect must already be current, which is why Rebuild works from parents to
  // children when it sets sizes.
  static void Relayout(RectTransform& rt, const RectTransform& parent) {
    rt.Layout(parent.LastRect().Min(), parent.LastRect().Size(), true);
  }
  static void Relayout(RectTransform& rt) {
    if (const RectTransform* p = ParentRect(rt))
      rt.Layout(p->LastRect().Min(), p->LastRect().Size(), true);
    else
      rt.Layout(Vector2::Zero(), Vector2::Zero(), false);
  }
};

// ---------------------------------------------------------------- LayoutUtility

LayoutSizes LayoutUtility::GetSizes(const RectTransform& rect, int axis) {
  // An enabled group takes precedence over text on the same object; the text is then not asked. A
  // LayoutElement is applied last and can replace each of the three values on its own.
  const SceneObject& o = rect.GetObject();
  LayoutSizes s;
  if (const LayoutGroup* g = GroupOn(o))
    s = g->Totals(axis);
  else if (const auto* t = o.GetComponent<Text>(); t && t->IsActiveAndEnabled())
    s.preferred = axis == 0 ? t->PreferredWidth() : t->PreferredHeight();
  if (const auto* e = o.GetComponent<LayoutElement>(); e && e->IsActiveAndEnabled()) {
    const float min = axis == 0 ? e->MinWidth() : e->MinHeight();
    const float pref = axis == 0 ? e->PreferredWidth() : e->PreferredHeight();
    const float flex = axis == 0 ? e->FlexibleWidth() : e->FlexibleHeight();
    // Zero is a real override here; only a negative value leaves the content's own size in place.
    if (min >= 0.0f) s.min = min;
    if (pref >= 0.0f) s.preferred = pref;
    if (flex >= 0.0f) s.flexible = flex;
  }
  // Keeps preferred from falling below min. A text 80 wide with a LayoutElement minimum of 120
  // ends up with a preferred width of 120.
  s.preferred = std::max(s.preferred, s.min);
  return s;
}

// ---------------------------------------------------------------- LayoutElement

void LayoutElement::Set(int index, float v) {
  // NaN and infinity are dropped and the old value stays, since one such number would spread
  // through the sums of a whole group.
  if (!std::isfinite(v) || values_[index] == v) return;
  values_[index] = v;
  if (IsActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(*GetObject().GetComponent<RectTransform>());
}
void LayoutElement::SetIgnoreLayout(bool on) {
  if (on == ignoreLayout_) return;
  ignoreLayout_ = on;
  if (auto* rt = GetObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}
void LayoutElement::OnEnable() {
  if (auto* rt = GetObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}
// Taking the overrides away changes the sizes just as adding them does, so the same marking serves
// both.
void LayoutElement::OnDisable() { OnEnable(); }

// ---------------------------------------------------------------- LayoutGroup

LayoutGroup::LayoutGroup(const LayoutGroup& other)
    : Component(other), padding_(other.padding_), childAlignment_(other.childAlignment_) {}

LayoutGroup::~LayoutGroup() = default;

// During a rebuild this returns the pointer cached by CalculateLayoutInputHorizontal; Rebuild
// clears it at the end, and from then on each call looks the component up.
RectTransform* LayoutGroup::OwnRect() const {
  return self_ ? self_ : GetObject().GetComponent<RectTransform>();
}

// Changes made while disabled mark nothing. They are not lost, as OnEnable marks the group again.
void LayoutGroup::SetDirty() {
  if (!IsActiveAndEnabled()) return;
  if (RectTransform* rt = OwnRect()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void LayoutGroup::SetPadding(const RectOffset& padding) {
  padding_ = padding;
  SetDirty();
}
void LayoutGroup::SetChildAlignment(TextAnchor alignment) {
  childAlignment_ = alignment;
  SetDirty();
}

void LayoutGroup::OnEnable() {
  if (RectTransform* rt = OwnRect()) {
    // A new size of the group's own rectangle changes where its children go.
    dimensions_ = rt->DimensionsChanged().Connect([this] { SetDirty(); });
    LayoutRebuilder::MarkLayoutForRebuild(*rt);
  }
}

// Marks from the parent, not from this rect: the group no longer places its children, and only a
// group above still has something to work out.
void LayoutGroup::OnDisable() {
  dimensions_.Disconnect();
  // The layout above, if any, loses this group's sizes.
  if (RectTransform* rt = OwnRect())
    if (RectTransform* p = ParentRect(*rt)) LayoutRebuilder::MarkLayoutForRebuild(*p);
}

// First of the four rebuild steps. An override must call this before it reads children_, and the
// later steps walk the same list without gathering it again. The list does not own the rects.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  children_.clear();
  // Kept for the rest of this rebuild, which reads it for every child.
  self_ = GetObject().GetComponent<RectTransform>();
  if (RectTransform* rt = self_)
    ForEachActiveRectChild(*rt, [&](RectTransform& c) {
      if (!Ignored(c.GetObject())) children_.push_back(&c);
    });
}

// Raises preferred to at least min, which the interpolation in SetChildrenAlongAxis relies on.
void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
  totals_[axis] = {min, std::max(min, preferred), flexible};
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int a = int(childAlignment_);
  return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

// With a width of 300, padding 10 left and 20 right, content of 150 and centre alignment, required
// is 180, surplus 120 and the start 10 + 60 = 70. Content that is too large gives a negative
// surplus, so centred content sticks out on both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required =
      requiredSpaceWithoutPadding + float(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
  const RectTransform* rt = OwnRect();
  const float available = rt ? At(rt->LastRect().Size(), axis) : 0.0f;
  const float surplus = available - required;
  return float(axis == 0 ? padding_.left : padding_.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  if (size < 0.0f) size = At(child.SizeDelta(), axis);
  // Works on copies and changes one component of each, so the horizontal pass leaves the vertical
  // values alone and the other way round.
  Vector2 lo = child.AnchorMin(), hi = child.AnchorMax(), sd = child.SizeDelta(),
          ap = child.AnchoredPosition();
  // Horizontal positions count from the left edge, vertical ones from the top edge.
  AxisRef(lo, axis) = AxisRef(hi, axis) = axis == 0 ? 0.0f : 1.0f;
  // Both anchors now share one point on this axis, so the size delta is the size itself.
  AxisRef(sd, axis) = size;
  const float pivot = At(child.Pivot(), axis);
  // The anchored position is where the pivot goes, and y grows upwards. With pos 10, size 100 and
  // pivot 0.5, x becomes 60 and y becomes -60.
  AxisRef(ap, axis) = axis == 0 ? pos + size * pivot : -pos - size * (1.0f - pivot);
  child.SetAnchorMin(lo);
  child.SetAnchorMax(hi);
  child.SetSizeDelta(sd);
  child.SetAnchoredPosition(ap);
  if (const RectTransform* own = OwnRect())
    LayoutAccess::Relayout(child, *own);
  else
    LayoutAccess::Relayout(child);
}

// ---------------------------------------------------------------- horizontal and vertical

void HorizontalOrVerticalLayoutGroup::SetSpacing(float spacing) {
  spacing_ = spacing;
  SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetFlag(bool& flag, bool on) {
  flag = on;
  SetDirty();
}

// Used both for the totals and for the placing, so the two agree on what each child wants.
LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child, int axis) const {
  LayoutSizes s;
  if (!control_[axis]) {
    // With min and preferred equal, interpolating between them gives back the child's present size
    // whatever the room.
    s.min = s.preferred = At(child.SizeDelta(), axis);
  } else {
    s = LayoutUtility::GetSizes(child, axis);
  }
  // Raises small values only: 0 becomes 1, while a child that asks for 3 keeps its threefold
  // share.
  if (expand_[axis]) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // The base call gathers children_, which CalcAlongAxis sums up, so it has to come first.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float padding = float(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
  float totalMin = padding, totalPref = padding, totalFlex = 0.0f;
  // True for a column on axis 0 and for a row on axis 1.
  const bool across = isVertical != (axis == 1); // the axis the children do not line up along
  for (const RectTransform* child : children_) {
    const LayoutSizes s = ChildSizes(*child, axis);
    // Across, the largest child decides. Starting from the padding means an empty group asks for
    // its padding alone.
    if (across) {
      totalMin = std::max(s.min + padding, totalMin);
      totalPref = std::max(s.preferred + padding, totalPref);
      totalFlex = std::max(s.flexible, totalFlex);
    } else {
      // Along the line the sizes add up: padding 20, children of 50 and 80 and spacing 10 give 20
      // + 60 + 90 = 170, less the one spacing too many = 160.
      totalMin += s.min + spacing_;
      totalPref += s.preferred + spacing_;
      totalFlex += s.flexible;
    }
  }
  // There is one gap fewer than there are children; an empty group added no spacing, so none is
  // taken off.
  if (!across && !children_.empty()) {
    totalMin -= spacing_;
    totalPref -= spacing_;
  }
  SetTotals(axis, totalMin, totalPref, totalFlex);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const RectTransform* rt = OwnRect();
  if (!rt) return;
  const float size = At(rt->LastRect().Size(), axis);
  const bool across = isVertical != (axis == 1);
  const float alignment = AlignmentOnAxis(axis);
  if (across) {
    const float inner = size - float(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
    for (RectTransform* child : children_) {
      const LayoutSizes s = ChildSizes(*child, axis);
      // A child without flexible size stops at its preferred size: min 40 and preferred 80 give 80
      // in a room of 200, and 60 in a room of 60.
      const float required = std::clamp(inner, s.min, s.flexible > 0.0f ? size : s.preferred);
      const float start = GetStartOffset(axis, required);
      if (control_[axis]) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        // The group may not resize this child, so it is aligned within the space it would have
        // been given: 80 wide in 200, centred, moves 60 in.
        const float inCell = (required - At(child->SizeDelta(), axis)) * alignment;
        SetChildAlongAxis(*child, axis, start + inCell);
      }
    }
    return;
  }
  const LayoutSizes& totals = Totals(axis);
  float pos = float(axis == 0 ? padding_.left : padding_.top);
  float flexMultiplier = 0.0f;
  const float surplus = size - totals.preferred;
  // Room beyond the preferred total either shifts the whole block by the alignment, if no child is
  // flexible, or is shared out. A surplus of 90 over a flexible total of 3 gives 30 per unit, so a
  // child with 2 grows by 60.
  if (surplus > 0.0f) {
    // The totals include the padding and GetStartOffset adds it again, hence the subtraction.
    if (totals.flexible == 0.0f)
      pos = GetStartOffset(axis,
                           totals.preferred - float(axis == 0 ? padding_.Horizontal() : padding_.Vertical()));
    else
      flexMultiplier = surplus / totals.flexible;
  }
  // How far the children get from min to preferred. Totals of 100 and 300 in a size of 150 give
  // 0.25, so each child gets a quarter of its own range. Below the minimum this stays 0 and the
  // children run past the edge. The check for equal totals avoids dividing by zero.
  float minMaxLerp = 0.0f;
  if (totals.min != totals.preferred)
    minMaxLerp = std::clamp((size - totals.min) / (totals.preferred - totals.min), 0.0f, 1.0f);
  for (RectTransform* child : children_) {
    const LayoutSizes s = ChildSizes(*child, axis);
    float childSize = s.min + (s.preferred - s.min) * minMaxLerp;
    childSize += s.flexible * flexMultiplier;
    if (control_[axis]) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      const float inCell = (childSize - At(child->SizeDelta(), axis)) * alignment;
      SetChildAlongAxis(*child, axis, pos + inCell);
    }
    // Steps by the space allotted, not by the child's own size, so children the group can't resize
    // still keep to their shares.
    pos += childSize + spacing_;
  }
}

// ---------------------------------------------------------------- grid

void GridLayoutGroup::SetCellSize(Vector2 size) {
  cellSize_ = size;
  SetDirty();
}
void GridLayoutGroup::SetSpacing(Vector2 spacing) {
  spacing_ = spacing;
  SetDirty();
}
void GridLayoutGroup::SetStartCorner(GridCorner corner) {
  startCorner_ = corner;
  SetDirty();
}
void GridLayoutGroup::SetStartAxis(GridAxis axis) {
  startAxis_ = axis;
  SetDirty();
}
void GridLayoutGroup::SetConstraint(GridConstraint constraint) {
  constraint_ = constraint;
  SetDirty();
}
void GridLayoutGroup::SetConstraintCount(int count) {
  // The count is used as a divisor when rows and columns are worked out, so it may not reach zero.
  constraintCount_ = std::max(1, count);
  SetDirty();
}

namespace {
// Rounds up: 7 cells in lines of 3 need (7 + 2) / 3 = 3 lines.
int CeilDiv(int n, int d) { return d <= 0 ? 0 : (n + d - 1) / d; }
// How many cells of size cell with spacing fit in length (at least 1).
int CellsThatFit(float length, float cell, float spacing) {
  if (cell + spacing <= 0.0f) return std::numeric_limits<int>::max();
  // The last cell needs no spacing after it, so one spacing is added to the length: 320 with cells
  // of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps an exact fit from dropping to 2
  // through rounding.
  return std::max(1, int(std::floor((length + spacing + 0.001f) / (cell + spacing))));
}
} // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int n = int(children_.size());
  int minColumns = 0, preferredColumns = 0;
  if (constraint_ == GridConstraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == GridConstraint::FixedRowCount) {
    minColumns = preferredColumns = CeilDiv(n, constraintCount_);
  } else {
    // A flexible grid can shrink to one column but prefers a roughly square block: 7 cells ask for
    // 3 columns. With no cells the preferred count is 0, and SetTotals lifts the result to the
    // minimum.
    minColumns = 1;
    preferredColumns = int(std::ceil(std::sqrt(float(n))));
  }
  const float pad = float(padding_.Horizontal());
  SetTotals(0, pad + (cellSize_.x + spacing_.x) * float(minColumns) - spacing_.x,
            pad + (cellSize_.x + spacing_.x) * float(preferredColumns) - spacing_.x, -1.0f);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int n = int(children_.size());
  int rows = 0;
  if (constraint_ == GridConstraint::FixedColumnCount) {
    rows = CeilDiv(n, constraintCount_);
  } else if (constraint_ == GridConstraint::FixedRowCount) {
    rows = constraintCount_;
  } else {
    // The flexible row count follows from the width set earlier in this rebuild, so this step
    // can't run before SetLayoutHorizontal. Room for 3 columns puts 7 cells in 3 rows.
    const RectTransform* rt = OwnRect();
    const float width = rt ? rt->LastRect().width : 0.0f;
    rows = CeilDiv(n, CellsThatFit(width - float(padding_.Horizontal()), cellSize_.x, spacing_.x));
  }
  const float minSpace = float(padding_.Vertical()) + (cellSize_.y + spacing_.y) * float(rows) - spacing_.y;
  SetTotals(1, minSpace, minSpace, -1.0f);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const RectTransform* rt = OwnRect();
  if (!rt) return;
  const int n = int(children_.size());
  // Besides saving work, this keeps the clamps below valid, as their upper bound n would be under
  // 1.
  if (n == 0) return;
  const Vector2 size = rt->LastRect().Size();
  int countX = 1, countY = 1;
  if (constraint_ == GridConstraint::FixedColumnCount) {
    countX = constraintCount_;
    countY = CeilDiv(n, countX);
  } else if (constraint_ == GridConstraint::FixedRowCount) {
    countY = constraintCount_;
    countX = CeilDiv(n, countY);
  } else {
    countX = CellsThatFit(size.x - float(padding_.Horizontal()), cellSize_.x, spacing_.x);
    countY = CellsThatFit(size.y - float(padding_.Vertical()), cellSize_.y, spacing_.y);
  }
  // Splits the corner into a right bit and a lower bit: UpperRight (1) gives 1 and 0, LowerLeft
  // (2) gives 0 and 1.
  const int cornerX = int(startCorner_) % 2, cornerY = int(startCorner_) / 2;
  // perMainAxis is where a line wraps; actualX and actualY are the extent used for alignment and
  // mirroring. With room for 5 columns but only 2 cells, actualX is 2, so the two cells are
  // centred and not a mostly empty row of five.
  int perMainAxis = 0, actualX = 0, actualY = 0;
  if (startAxis_ == GridAxis::Horizontal) {
    perMainAxis = countX;
    actualX = std::clamp(countX, 1, n);
    actualY = std::clamp(countY, 1, CeilDiv(n, perMainAxis));
  } else {
    perMainAxis = countY;
    actualY = std::clamp(countY, 1, n);
    actualX = std::clamp(countX, 1, CeilDiv(n, perMainAxis));
  }
  const Vector2 required{float(actualX) * cellSize_.x + float(actualX - 1) * spacing_.x,
                         float(actualY) * cellSize_.y + float(actualY - 1) * spacing_.y};
  const float start = GetStartOffset(axis, At(required, axis));
  for (int i = 0; i < n; ++i) {
    int x = 0, y = 0;
    if (startAxis_ == GridAxis::Horizontal) {
      x = i % perMainAxis;
      y = i / perMainAxis;
    } else {
      x = i / perMainAxis;
      y = i % perMainAxis;
    }
    // Mirrors within the used columns. With 3 per row, cell 3 has x 0 and y 1; from a right corner
    // its x becomes 2.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    const int index = axis == 0 ? x : y;
    // Every child gets the cell size; its own layout sizes are not asked for.
    SetChildAlongAxis(*children_[std::size_t(i)], axis,
                      start + (At(cellSize_, axis) + At(spacing_, axis)) * float(index), At(cellSize_, axis));
  }
}

// ---------------------------------------------------------------- ContentSizeFitter

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
  fit_[0] = mode;
  // OnEnable serves as the marking step here and does nothing while the fitter is disabled.
  OnEnable();
}
void ContentSizeFitter::SetVerticalFit(FitMode mode) {
  fit_[1] = mode;
  OnEnable();
}
void ContentSizeFitter::OnEnable() {
  if (!IsActiveAndEnabled()) return;
  if (auto* rt = GetObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}
// Marks without the check in OnEnable, so a group above is still rebuilt if the fitter already
// counts as disabled.
void ContentSizeFitter::OnDisable() {
  if (auto* rt = GetObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

// If a group sits on the same object, its totals for this axis must have been calculated first, as
// GetSizes reads them.
void ContentSizeFitter::SetLayout(int axis) {
  if (fit_[axis] == FitMode::Unconstrained) return;
  RectTransform* rt = GetObject().GetComponent<RectTransform>();
  if (!rt) return;
  const LayoutSizes s = LayoutUtility::GetSizes(*rt, axis);
  rt->SetSizeWithCurrentAnchors(axis, fit_[axis] == FitMode::MinSize ? s.min : s.preferred);
  LayoutAccess::Relayout(*rt);
}

// ---------------------------------------------------------------- LayoutRebuilder

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
  RectTransform* root = nullptr;
  const SceneObject& self = rect.GetObject();
  if (GroupOn(self) || FitterOn(self)) root = &rect;
  for (RectTransform* p = ParentRect(rect); p && GroupOn(p->GetObject()); p = ParentRect(*p)) root = p;
  if (!root) return;
  UISystem::Of(root->GetWorld()).MarkLayoutRootDirty(root);
}

// Starts from rect itself, so unlike marking it always has a root, even where no group or fitter
// is involved.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  RectTransform* root = &rect;
  for (RectTransform* p = ParentRect(rect); p && GroupOn(p->GetObject()); p = ParentRect(*p)) root = p;
  Rebuild(*root);
}

namespace {

// Non-owning pointers gathered for a single rebuild. Either may be null, but Collect adds no entry
// with both null.
struct Controller {
  LayoutGroup* group;
  ContentSizeFitter* fitter;
};

// The groups and fitters under root (root included), parents before children.
void Collect(RectTransform& rt, std::vector<Controller>& out) {
  const SceneObject& o = rt.GetObject();
  LayoutGroup* g = GroupOn(o);
  ContentSizeFitter* f = FitterOn(o);
  if (g || f) out.push_back({g, f});
  for (Transform* child : rt.GetTransform().Children()) {
    SceneObject& co = child->GetObject();
    // Leaves (cells, mostly) are looked at without a walk below them.
    if (!co.ActiveInHierarchy() || co.IsBeingDestroyed()) continue;
    if (child->Children().empty()) {
      LayoutGroup* cg = GroupOn(co);
      ContentSizeFitter* cf = FitterOn(co);
      if ((cg || cf) && co.GetComponent<RectTransform>()) out.push_back({cg, cf});
      continue;
    }
    // A child without a RectTransform cuts off everything below it, in line with ParentRect, which
    // would not climb past it either.
    if (auto* c = co.GetComponent<RectTransform>()) Collect(*c, out);
  }
}

} // namespace

void LayoutRebuilder::Rebuild(RectTransform& root) {
  if (!root.GetObject().ActiveInHierarchy()) return;
  UISystem& ui = UISystem::Of(root.GetWorld());
  ui.CountLayoutRebuild();
  // The steps below start from the root's rectangle, so it is brought up to date before they read
  // it.
  LayoutAccess::Relayout(root);
  // Kept between calls to reuse its memory, and shared by all rebuilds on a thread. No step may
  // therefore start another Rebuild, which would clear the list while it is being walked.
  static thread_local std::vector<Controller> controllers;
  controllers.clear();
  Collect(root, controllers);
  // Sizes wanted: children first (reverse of parents-first); sizes set: parents first.
  for (auto it = controllers.rbegin(); it != controllers.rend(); ++it)
    if (it->group) it->group->CalculateLayoutInputHorizontal();
  for (const Controller& c : controllers) {
    // The fitter goes first so that a group on the same object places its children in the new
    // size.
    if (c.fitter) c.fitter->SetLayout(0);
    if (c.group) c.group->SetLayoutHorizontal();
  }
  // Runs only once all widths are set, as heights may depend on them.
  for (auto it = controllers.rbegin(); it != controllers.rend(); ++it)
    if (it->group) it->group->CalculateLayoutInputVertical();
  for (const Controller& c : controllers) {
    if (c.fitter) c.fitter->SetLayout(1);
    if (c.group) c.group->SetLayoutVertical();
  }
  // Ends the use of the cached rects, so OwnRect looks them up afresh until the next rebuild.
  for (const Controller& c : controllers)
    if (c.group) c.group->self_ = nullptr;
}

} // namespace Engine::UI
