#pragma once
// Binding a screen's parts by index. The template carries a ComponentAutoBindTool whose list holds
// the screen's child components in the order of the screen's fields; the screen fetches each by
// its index. The list is filled when the template is authored (BindChildren below, or by hand)
// and never changes at run time.
//
// Naming rule of the authoring step (DefaultAutoBindRuleHelper): a child's object name is split
// at "_"; every leading part must be a known prefix naming a component kind and the last part is
// the field's stem: "Btn_Img_Close" binds BtnClose (a button) and ImgClose (an image).

#include "platform/core/log.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace VelUI {

class IAutoBindRuleHelper {
public:
  virtual ~IAutoBindRuleHelper() = default;
  // Judges one child object: appends the field names it binds and their component type names,
  // and answers whether it is bound.
  virtual bool IsValidBind(Engine::Transform& target, std::vector<std::string>& filedNames,
                           std::vector<std::string>& componentTypeNames) = 0;
};

class DefaultAutoBindRuleHelper : public IAutoBindRuleHelper {
public:
  DefaultAutoBindRuleHelper();
  // Prefix -> the registered type name of the component kind it binds, in table order.
  std::vector<std::pair<std::string, std::string>> m_PrefixesDict;

  // A name without "_" is not bound (no message). A leading part that is no prefix is logged and
  // binds nothing: the entries this call appended are taken back out of both lists.
  bool IsValidBind(Engine::Transform& target, std::vector<std::string>& filedNames,
                   std::vector<std::string>& componentTypeNames) override;
  // The type name of a prefix (matched whole), or null.
  const std::string* TypeNameOf(std::string_view prefix) const;
};

class ComponentAutoBindTool : public Engine::Component {
public:
  ComponentAutoBindTool() = default;
  std::vector<Engine::Ref<Engine::Component>> m_BindComs;

  // The bound component at index as a T; null after logging "索引无效" for an index outside the
  // list, or "类型无效" when the entry is not a T or was destroyed. T = Engine::Transform gives the
  // transform of the entry's object (a transform is bound through a component of its object).
  template <class T> T* GetBindComponent(int index) const {
    if (index < 0 || index >= int(m_BindComs.size())) {
      Engine::Log::Error("索引无效");
      return nullptr;
    }
    Engine::Component* entry = m_BindComs[std::size_t(index)].Get();
    if (entry && !entry->IsBeingDestroyed()) {
      if constexpr (std::is_same_v<T, Engine::Transform>) {
        return &entry->GetTransform();
      } else if (T* typed = dynamic_cast<T*>(entry)) {
        return typed;
      }
    }
    Engine::Log::Error("类型无效");
    return nullptr;
  }
  // Binds fields to the entries 0, 1, 2, ... in turn (a screen binds its parts in field order);
  // without a tool every field reads as none.
  template <class... Ts>
  static void BindInOrder(const ComponentAutoBindTool* tool, Engine::Ref<Ts>&... fields) {
    int index = 0;
    ((fields = Engine::Ref<Ts>(tool ? tool->GetBindComponent<Ts>(index) : nullptr), ++index), ...);
  }

  // Authoring: walks the descendants of this object (depth first, inactive ones too), applies
  // the rule to each, and fills m_BindComs with the components found, in walk order; their field
  // names go to fieldNames. A kind is found on the child through the reflection registry by its
  // type name ("Transform" by the object's first component); a kind that is not registered, or a
  // child without it, is logged and left out. Returns the number of entries bound.
  int BindChildren(IAutoBindRuleHelper& helper, std::vector<std::string>* fieldNames = nullptr);

  std::unique_ptr<Engine::Component> Clone() const override {
    return std::unique_ptr<Engine::Component>(new ComponentAutoBindTool(*this));
  }
  void RemapReferences(const Engine::CloneMap& map) override {
    for (auto& ref : m_BindComs) map.Remap(ref);
  }
  BOOST_DESCRIBE_CLASS(ComponentAutoBindTool, (Engine::Component), (m_BindComs), (), ())

protected:
  ComponentAutoBindTool(const ComponentAutoBindTool& other) = default;
};
PARKLINE_REFLECT_DECLARE(ComponentAutoBindTool);

} // namespace VelUI
