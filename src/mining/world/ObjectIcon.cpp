/*
 * Answers name, icon and element for one definition by asking `info` anew at each call, so a later
 * change to the definition shows. `vars` matters for the name alone. All three getters throw when
 * `info` is null.
 */
#include "mining/world/ObjectIcon.hpp"

#include "mining/item/ItemInfo.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/Throw.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"

namespace mining::world {

ObjectIcon::ObjectIcon(rt::Ref<ObjectInfo> info_, rt::Ref<rt::DynStringMap> vars_)
    : info(std::move(info_)), vars(std::move(vars_)) {}

rt::Dynamic ObjectIcon::getName() {
  if (!info) rt::throwNullReference();
  return rt::Dynamic(info->getDisplayName(vars));
}

rt::Dynamic ObjectIcon::createIcon() {
  if (!info) rt::throwNullReference();
  rt::Dynamic tile(tiles::Tile::get(info->getDisplayTile()));
  // Replaced here so that `_createIcon` is not handed the null of an unregistered tile.
  if (tile.isNull()) tile = rt::Dynamic(tiles::EmptyTile::get());
  return rt::Dynamic(item::ItemInfo::_createIcon(tile));
}

rt::Dynamic ObjectIcon::getElement() {
  if (!info) rt::throwNullReference();
  // A definition without `xml` and one without the attribute both end as a null id, which returns
  // null with no element lookup.
  const rt::String id = info->xml ? info->xml->get("element") : rt::String();
  if (id.isNull()) return rt::Dynamic();
  return rt::Dynamic(Element::get(id));
}

RT_REGISTER(ObjectIcon, "com.tamsinvoll.mining.world.ObjectIcon", rt::Object)
void ObjectIcon::__reflect(rt::ClassBuilder<ObjectIcon>& b) {
  b.ctor<rt::Ref<ObjectInfo>, rt::Ref<rt::DynStringMap>>()
      .implements(item::Iconable::__staticClass())
      .field("info", &ObjectIcon::info)
      .field("vars", &ObjectIcon::vars)
      .method("getName", &ObjectIcon::getName)
      .method("createIcon", &ObjectIcon::createIcon)
      .method("getElement", &ObjectIcon::getElement);
}

}  // namespace mining::world
