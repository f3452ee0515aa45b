/*
 * Collects components from the objects below a transform by the way those objects are named.
 * BindChildren empties the old result and starts Walk, which goes down the tree, has the helper
 * split each name into fields and type names, and asks FindKind for each component. A component
 * and its field name are added together, so both lists stay aligned by index.
 */
#include "ui/framework/auto_bind.h"

#include "platform/scene/scene_object.h"

namespace VelUI {

DefaultAutoBindRuleHelper::DefaultAutoBindRuleHelper()
    : m_PrefixesDict{
          {"Trans", "Transform"},
          {"OldAnim", "Animation"},
          {"NewAnim", "Animator"},
          {"Rect", "RectTransform"},
          {"Canvas", "Canvas"},
          {"Group", "CanvasGroup"},
          {"VGroup", "VerticalLayoutGroup"},
          {"HGroup", "HorizontalLayoutGroup"},
          {"GGroup", "GridLayoutGroup"},
          {"TGroup", "ToggleGroup"},
          {"Btn", "Button"},
          {"Img", "Image"},
          {"RImg", "RawImage"},
          {"$Txt", "Text"},
          {"Txt", "Text"},
          {"Input", "InputField"},
          {"Slider", "Slider"},
          {"Mask", "Mask"},
          {"Mask2D", "RectMask2D"},
          {"Tog", "Toggle"},
          {"Sbar", "Scrollbar"},
          {"SRect", "ScrollRect"},
          {"Drop", "Dropdown"},
          {"Scroller", "Pelm.SimpleScroller"},
      } {}

// The match is exact and minds case, so "Group" does not catch "VGroup". The returned pointer
// leads into m_PrefixesDict and holds only while that entry stays in place.
const std::string* DefaultAutoBindRuleHelper::TypeNameOf(std::string_view prefix) const {
  for (const auto& [key, typeName] : m_PrefixesDict)
    if (key == prefix) return &typeName;
  return nullptr;
}

bool DefaultAutoBindRuleHelper::IsValidBind(Engine::Transform& target, std::vector<std::string>& filedNames,
                                            std::vector<std::string>& componentTypeNames) {
  const std::string& name = target.GetObject().Name();
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t cut = name.find('_', start);
    parts.emplace_back(std::string_view(name).substr(start, cut == std::string::npos ? cut : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  // A name without an underscore is an ordinary object, not a mistake, so it is turned down
  // without a log line.
  if (parts.size() < 2) return false;
  const std::string_view stem = parts.back();
  // The caller's lists may already hold entries; these sizes mark how far a failure has to roll
  // back.
  const std::size_t fieldsBefore = filedNames.size(), typesBefore = componentTypeNames.size();
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string* typeName = TypeNameOf(parts[i]);
    if (!typeName) {
      Engine::Log::Error(name + "的命名中" + std::string(parts[i]) + "不存在对应的组件类型，绑定失败");
      // A half-bound child would leave fields without components in the caller's lists.
      filedNames.resize(fieldsBefore);
      componentTypeNames.resize(typesBefore);
      return false;
    }
    // Every part but the last is a prefix, and each gives one field: "Btn_Img_Close" yields
    // BtnClose with Button and ImgClose with Image.
    filedNames.push_back(std::string(parts[i]) + std::string(stem));
    componentTypeNames.push_back(*typeName);
  }
  return true;
}

namespace {

Engine::Component* FindKind(Engine::SceneObject& object, const std::string& typeName) {
  // Answered by position, without a type lookup: the component at index 0 is taken whatever its
  // registered type.
  if (typeName == "Transform") return object.ComponentAt(0);
  const Engine::Reflection::TypeInfo* type = Engine::Reflection::FindType(typeName);
  // A type that is unknown or not a component gives null, which Walk reports just like a component
  // the object lacks.
  if (!type || !type->IsComponent()) return nullptr;
  for (int i = 0; i < object.ComponentCount(); ++i)
    if (type->FromComponent(*object.ComponentAt(i))) return object.ComponentAt(i);
  return nullptr;
}

void Walk(Engine::Transform& t, IAutoBindRuleHelper& helper, std::vector<Engine::Ref<Engine::Component>>& out,
          std::vector<std::string>* fieldNames) {
  for (Engine::Transform* child : t.Children()) {
    std::vector<std::string> fields, types;
    if (helper.IsValidBind(*child, fields, types)) {
      for (std::size_t i = 0; i < fields.size() && i < types.size(); ++i) {
        Engine::Component* found = FindKind(child->GetObject(), types[i]);
        // Only this field is dropped. The child's other fields are still bound, so the result can
        // be shorter than the names suggest.
        if (!found) {
          Engine::Log::Error(child->GetObject().Name() + ": no " + types[i] + " component for the field " +
                             fields[i]);
          continue;
        }
        out.emplace_back(found);
        if (fieldNames) fieldNames->push_back(fields[i]);
      }
    }
    // Runs whether or not the child itself was bound, so objects under a plain or wrongly named
    // parent are still found. The transform that BindChildren starts from is not examined itself.
    Walk(*child, helper, out, fieldNames);
  }
}

} // namespace

int ComponentAutoBindTool::BindChildren(IAutoBindRuleHelper& helper, std::vector<std::string>* fieldNames) {
  m_BindComs.clear();
  if (fieldNames) fieldNames->clear();
  Walk(GetTransform(), helper, m_BindComs, fieldNames);
  return int(m_BindComs.size());
}

PARKLINE_REGISTER_COMPONENT(ComponentAutoBindTool, "ComponentAutoBindTool", Engine::Component) {}

} // namespace VelUI
