#pragma once
// Something that wears equipment and holds abilities: the player, vehicles
// and their equipment holders, vanity sets. An interface beside the object
// base; implementers name its class record in `.implements(...)`.

#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/String.hpp"

namespace mining::world {

class IEquippable {
 public:
  virtual ~IEquippable() = default;

  virtual rt::Dynamic getInventory() = 0;
  virtual rt::Dynamic getEquipment() = 0;
  virtual rt::String getId() = 0;
  // The player the equipment belongs to.
  virtual rt::Dynamic getOwner() = 0;
  virtual rt::Ref<orvexfl::IXml> getXml() = 0;
  virtual void setAbility(const rt::Dynamic& ability) = 0;
  virtual void removeAbility(const rt::Dynamic& ability) = 0;

  // Names this interface on an implementer's class record and binds its
  // operations there, so that scripts reach them by name on any implementer.
  template <class T>
  static void reflectOn(rt::ClassBuilder<T>& b) {
    b.implements(__staticClass())
        .method("getInventory", &T::getInventory)
        .method("getEquipment", &T::getEquipment)
        .method("getId", &T::getId)
        .method("getOwner", &T::getOwner)
        .method("getXml", &T::getXml)
        .method("setAbility", &T::setAbility)
        .method("removeAbility", &T::removeAbility);
  }

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<IEquippable>& b);
};

}  // namespace mining::world
