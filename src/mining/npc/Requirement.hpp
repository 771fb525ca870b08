#pragma once
// One requirement of a quest: a kind ("item" for items), the item id, the
// count and the definition element (whose "consume" attribute may be
// "false": the items are checked but not taken).
//
// Interim: item requirements only; other kinds are met and consume nothing
// until the event-command layer defines them.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {
class BaseInventory;
}

namespace mining::npc {

class Requirement : public rt::Object {
 public:
  RT_CLASS(Requirement)

  Requirement() = default;
  // From a "require" element: "type" (default "item"), "item", "count"
  // (default 1).
  explicit Requirement(const rt::Ref<rt::Xml>& xml);
  Requirement(rt::String kind, rt::String item, int32_t count);

  rt::String kind;
  rt::String item;
  int32_t count = 1;
  rt::Ref<rt::Xml> xml;

  // Whether the definition says the items stay with the player.
  bool keepsItems() const;
  // Whether the inventory (else the player's storehouse inventory, or its
  // own, reached by name) holds the required amount now.
  bool isMet(const rt::Ref<rt::Object>& player, const rt::Ref<item::BaseInventory>& inventory);
  // Takes the required items from the inventory unless they are kept.
  void useResources(const rt::Ref<item::BaseInventory>& inventory);
};

}  // namespace mining::npc
