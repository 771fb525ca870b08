#pragma once
// A definition as a row of the item lists: its display name (with the given
// script variables), an icon drawn from its display tile and the element it
// names.

#include "mining/item/Iconable.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class ObjectIcon : public rt::Object, public item::Iconable {
 public:
  RT_CLASS(ObjectIcon)

  ObjectIcon(rt::Ref<ObjectInfo> info, rt::Ref<rt::DynStringMap> vars);
  explicit ObjectIcon(rt::EmptyTag) {}

  rt::Ref<ObjectInfo> info;
  rt::Ref<rt::DynStringMap> vars;

  // info.getDisplayName(vars).
  rt::Dynamic getName() override;
  // The display tile (the shared empty tile when it is not registered,
  // after "No Tile found: ") drawn as an item icon.
  rt::Dynamic createIcon() override;
  // The element named by the definition's "element", or null.
  rt::Dynamic getElement() override;
};

}  // namespace mining::world
