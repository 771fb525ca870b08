#pragma once
// The "transform_other" action: a list of the player's items that the
// action's "transform" rules apply to; the chosen one becomes another item
// (its wear carried over in proportion to the durabilities) or a world
// object the player then places like a planted object.
//
// Rules are the action element's "transform" children ("from", "to", an
// optional "enabled" script); a rule whose "enabled" is false or whose
// target is not registered is left out, and a later rule for the same
// source replaces an earlier one. With consume="true" and an item holder,
// the used item is taken once per transformation; toObject="true" makes
// the targets object ids, placed through the planting cursor.

#include <cstdint>

#include "mining/Player.hpp"
#include "mining/item/Action.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::item::_Action {

class TransformOther : public rt::Object {
 public:
  RT_CLASS(TransformOther)

  TransformOther(rt::Ref<mining::Player> player, const rt::Ref<Action>& action, const rt::Ref<orvexfl::IXml>& xml,
                 rt::Dynamic itemvalue, rt::Dynamic window);
  explicit TransformOther(rt::EmptyTag) {}

  // Source item id -> its rule element.
  rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> transform;
  rt::Ref<mining::Player> player;
  rt::Dynamic itemvalue;
  // The action's display name: the list's title and each row's caption.
  rt::Ref<orvex::common::mutables::Mutable> mutable_;
  bool _consume = false;
  bool toObject = false;
  rt::Dynamic window;

  // Whether a rule applies to the definition.
  bool canTransform(const rt::Ref<ItemInfo>& info);
  // The list's choice: the amount through a feeding choice for a stack with
  // a value, else at once with 0; then `_transform`.
  void doTransform(const rt::Dynamic& entry);
  // Transforms one item of the entry.
  void _transform(const rt::Dynamic& entry, int32_t amount);
  // Places a transformed object at (x, y) in the player's area (vehicles
  // take the item's custom name, fuel burners the share of fuel its
  // durability left, bushes start ungrown).
  void placeObject(const rt::Ref<Item>& item, const rt::Ref<world::ObjectInfo>& info,
                   const rt::Ref<mining::Player>& player, int32_t x, int32_t y);
  // Takes the used item through its holder.
  void consume();
  // Draws a row's caption and target under it; the y below what it drew.
  int32_t transformTo(const rt::Ref<ItemInfo>& info, const rt::Dynamic& row, int32_t width, int32_t x, int32_t y);
};

}  // namespace mining::item::_Action
