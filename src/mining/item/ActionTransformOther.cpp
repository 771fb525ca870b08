/*
 * Lets the player pick an inventory item and turns it into another item or into an object placed
 * in the world. The constructor reads the rules into a map from source item id to rule and opens
 * the item list, whose callbacks lead back here: `canTransform` filters the entries, `transformTo`
 * draws the result beneath a row, and `doTransform` handles the choice. That leads to
 * `_transform`, directly or after an amount has been chosen. Objects take a further step, as
 * `placeObject` runs only once the player has picked a spot.
 */
#include "mining/item/ActionTransformOther.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/item/action/Internal.hpp"
#include "mining/item/FeedItem.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/seam/ItemPictures.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectIcon.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/Bush.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/Std.hpp"

namespace mining::item::_Action {

namespace {

const rt::String kTransform("transform"), kFrom("from"), kTo("to"), kConsume("consume"), kToObject("toObject"),
    kActionTransformOtherTrue("true"), kDurability("durability");

int32_t durabilityOf(const rt::Ref<ItemInfo>& info) {
  // Zero stands for "no durability" and also covers a missing definition or an unreadable number.
  // Callers divide by this value, so they must test for zero first.
  if (!info || !info->xml || !info->xml->exists(kDurability)) return 0;
  const rt::Dynamic n = rt::Std::parseInt(info->xml->get(kDurability));
  return n.isNull() ? 0 : n.toInt();
}

// A list entry's stack: item, count, value and name.
rt::Ref<ItemValueCt> stackOf(const rt::Dynamic& entry) { return entry.as<ItemValueCt>(); }

}  // namespace

TransformOther::TransformOther(rt::Ref<mining::Player> player_, const rt::Ref<Action>& action,
                               const rt::Ref<orvexfl::IXml>& x, rt::Dynamic itemvalue_, rt::Dynamic window_)
    : transform(rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>()),
      player(std::move(player_)),
      itemvalue(std::move(itemvalue_)),
      window(std::move(window_)) {
  if (action) mutable_ = rt::as<orvex::common::mutables::Mutable>(action->getName());
  // Consuming needs the item value that started the action; without one the attribute has no
  // effect.
  _consume = x && x->get(kConsume) == kActionTransformOtherTrue && !itemvalue.isNull();
  toObject = x && x->get(kToObject) == kActionTransformOtherTrue;
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
  if (x) {
    rt::Dynamic rules = x->elementPathsNamed(kTransform);
    while (Iteration::hasNext(rules)) {
      rt::Ref<orvexfl::IXml> rule = Iteration::next(rules).as<orvexfl::IXml>();
      // Conditions are tested once, here. A change in the player's state while the list is open
      // neither adds nor removes a rule.
      if (!rule || !Action::__conditionMet(rt::Dynamic(rule), vars)) continue;
      const rt::String to = rule->get(kTo);
      if (to.isNull()) continue;
      // A target the registry does not know leaves its source out, silently.
      if (toObject ? !world::ObjectInfo::exists(to) : !ItemInfo::exists(to)) continue;
      const rt::String from = rule->get(kFrom);
      // A later rule with the same "from" replaces the earlier one. Only rules that are not null
      // get in, so a lookup after `canTransform` can be used without a test.
      if (!from.isNull()) transform->set(from, rule);
    }
  }
  // Without a player the map is still filled and can be queried, but no window opens.
  if (!player) return;
  // The callbacks hold a strong reference, so this object lives as long as the window keeps them,
  // even if nobody else stores it.
  rt::Ref<TransformOther> self(this);
  auto filter = rt::nativeFunction([self](rt::Args a) {
    return rt::Dynamic(self->canTransform(rt::arg(a, 0).as<ItemInfo>()));
  });
  auto select = rt::nativeFunction([self](rt::Args a) {
    self->doTransform(rt::arg(a, 0));
    return rt::Dynamic();
  });
  // Adapts the list's untyped arguments: item, row, width, x and y. The result is the y below what
  // was drawn.
  auto extra = rt::nativeFunction([self](rt::Args a) {
    return rt::Dynamic(self->transformTo(rt::arg(a, 0).as<ItemInfo>(), rt::arg(a, 1), rt::arg(a, 2).toInt(),
                                         rt::arg(a, 3).toInt(), rt::arg(a, 4).toInt()));
  });
  auto shown = mining::seam::WindowOpener::open("itemList", {action_detail::uiContainer(), player->inventory,
                                                               rt::Dynamic(mutable_), false, filter, select, false,
                                                               rt::Dynamic(), extra});
  action_detail::showOnUI(shown);
}

bool TransformOther::canTransform(const rt::Ref<ItemInfo>& info) {
  return info && transform && transform->exists(info->id);
}

void TransformOther::doTransform(const rt::Dynamic& entry) {
  rt::Ref<ItemValueCt> stack = stackOf(entry);
  if (!stack || !canTransform(stack->item)) return;
  rt::Ref<TransformOther> self(this);
  auto handler = rt::nativeFunction([self, entry](rt::Args a) {
    self->_transform(entry, rt::arg(a, 0).toInt());
    return rt::Dynamic();
  });
  // A stack with a value first goes through `FeedItem`, which gets `handler` to report the chosen
  // amount. With value 0 there is nothing to choose, so the handler runs at once with 0.
  if (stack->value != 0) {
    auto fastFeed = rt::nativeFunction([](rt::Args a) {
      return rt::Dynamic(FeedItem::fastFeedDefault(rt::arg(a, 0), rt::arg(a, 1)));
    });
    rt::make<FeedItem>(nullptr, rt::Ref<rt::Object>(player), stack->item, stack->value, stack->name, nullptr, false,
                       fastFeed, handler, nullptr);
    return;
  }
  rt::callFunction(rt::Dynamic(handler), {rt::Dynamic(0)});
}

void TransformOther::_transform(const rt::Dynamic& entry, int32_t amount) {
  rt::Ref<ItemValueCt> stack = stackOf(entry);
  // Tested again because the handler may run some time after the selection.
  if (!stack || !stack->item || !player || !canTransform(stack->item)) return;
  rt::Ref<orvexfl::IXml> rule = transform->get(stack->item->id);
  const rt::String to = rule->get(kTo);
  if (toObject) {
    rt::Ref<world::ObjectInfo> info = world::ObjectInfo::get(to);
    if (!info || !player->inventory) return;
    rt::Ref<TransformOther> self(this);
    // Carries the chosen amount as its value, which `placeObject` later turns into fuel. The
    // inventory entry is still addressed by `stack->value`.
    rt::Ref<Item> made = rt::make<Item>(stack->item, amount, stack->name);
    auto placed = rt::nativeFunction([self, made](rt::Args a) {
      self->placeObject(made, rt::arg(a, 0).as<world::ObjectInfo>(), rt::arg(a, 1).as<mining::Player>(),
                        rt::arg(a, 2).toInt(), rt::arg(a, 3).toInt());
      return rt::Dynamic();
    });
    // The cursor's cancel gives back the item that was taken, with the value
    // it had (not the amount chosen for the object).
    rt::Ref<rt::Function> starter = Action::plantObject(stack->item, stack->value, stack->name, player, info, rule,
                                                        placed, window, nullptr, false);
    // The order matters: the starter is made first, so a refusal costs nothing. Then one item is
    // taken, and the cursor starts only if that worked, so an object cannot be placed for an item
    // the player no longer has.
    if (!starter) return;
    if (!player->inventory->addItems(stack->item, -1, stack->value, stack->name)) return;
    rt::callFunction(rt::Dynamic(starter), {});
    return;
  }
  rt::Ref<ItemInfo> target = ItemInfo::get(to);
  if (!target) return;
  const int32_t from = durabilityOf(stack->item);
  // Scales the amount from the source's durability to the target's and rounds down: 7 of 10
  // becomes floor(7 * 25 / 10) = 17 of 25. The product is formed as a double, so large values do
  // not overflow 32 bits. A source without durability gives 0, which also avoids dividing by zero.
  const int32_t value =
      from == 0 ? 0 : static_cast<int32_t>(std::floor(static_cast<double>(amount) * durabilityOf(target) / from));
  rt::Ref<rt::Function> onDone;
  // Passed along as a callback instead of being called here, so the starting item is not removed
  // by this method itself.
  if (_consume) {
    rt::Ref<TransformOther> self(this);
    onDone = rt::nativeFunction([self](rt::Args) {
      self->consume();
      return rt::Dynamic();
    });
  }
  // The source keeps its stored value so that it matches the inventory entry; the amount affects
  // only the value of the new item.
  Action::onTransform(player, rt::make<ItemValueCt>(target, 1, value, stack->name),
                      rt::make<Item>(stack->item, stack->value, stack->name), rt::Dynamic(), onDone, 1);
}

void TransformOther::placeObject(const rt::Ref<Item>& item, const rt::Ref<world::ObjectInfo>& info,
                                 const rt::Ref<mining::Player>& who, int32_t x, int32_t y) {
  if (!info || !item) return;
  rt::Ref<world::Object> obj = info->create(rt::Dynamic(x), rt::Dynamic(y));
  if (!obj) return;
  // A vehicle is named after the item; a fuel burner starts with the fuel
  // the item's remaining durability stands for.
  if (auto vehicle = rt::as<world::vehicle::Vehicle>(obj)) vehicle->set_name(item->getNameStr());
  const int32_t d = durabilityOf(item->info);
  if (structure::IFuelable* burner = structure::IFuelable::of(obj); burner && d != 0) {
    const int32_t m = burner->getMaxFuel();
    // The item's value counts as the part already used up. With a maximum of 200, durability 100
    // and value 30, floor(60) is held back and 140 is added; value 0 fills the burner completely.
    // The test for `d` above prevents a division by zero and leaves objects from items without
    // durability as they were created.
    burner->addFuel(m - static_cast<int32_t>(std::floor(static_cast<double>(m) * item->value / d)));
  }
  // A bush starts from no growth, whatever state it was created in.
  if (auto plant = rt::as<world::Bush>(obj)) plant->setGrowth(0);
  if (_consume) consume();
  rt::Ref<world::Area> area = Action::playerArea(who);
  if (!area) return;
  area->addObject(obj);
  if (rt::Ref<lerps::LerpSpriteBase> sprite = obj->renderer) {
    // Starts invisible and fades in over 15 frames; an object without a renderer simply skips
    // this.
    sprite->set_alpha(0);
    sprite->lerp(rt::make<lerps::AlphaKeyframe>(1), 15);
  }
}

void TransformOther::consume() {
  // Does nothing when the stored value is not an `ItemValue`, so callers need no check of their
  // own.
  if (auto* holder = dynamic_cast<ItemValue*>(itemvalue.as<rt::Object>().get())) holder->remove(rt::Dynamic(player));
}

int32_t TransformOther::transformTo(const rt::Ref<ItemInfo>& info, const rt::Dynamic& row, int32_t width, int32_t x,
                                    int32_t y) {
  // Returning `y` unchanged tells the list that no space was used, so rows without a rule do not
  // grow.
  if (!canTransform(info)) return y;
  auto* parent = dynamic_cast<platform::display::DisplayObjectContainer*>(row.as<rt::Object>().get());
  if (!parent) return y;
  const rt::String to = transform->get(info->id)->get(kTo);
  auto caption = rt::make<orvexfl::TextSprite>(mutable_, rt::make<orvex::text::CharacterPlacer>(width), 153, 0.5,
                                               nullptr);
  caption->set_x(x);
  caption->set_y(y);
  parent->addChild(caption);
  // The caption height is rounded to whole pixels: with y = 10 and a height of 14.4, the picture
  // goes to 24 and the method returns 36 for an object.
  const int32_t below = y + static_cast<int32_t>(std::floor(caption->get_height() + 0.5));
  // The halving is an integer division, so a width of 101 puts the centre at x + 50.
  const double cx = x + width / 2;
  rt::Ref<platform::display::DisplayObjectContainer> into(parent);
  if (toObject) {
    auto vars = rt::make<rt::DynStringMap>();
    // Scripts of the icon see the source item as "this", not the object being shown.
    vars->set(rt::String("this"), rt::Dynamic(info));
    auto icon = rt::make<world::ObjectIcon>(world::ObjectInfo::get(to), vars);
    seam::ItemPictures::addItemCentered(into, rt::Dynamic(icon), cx, below);
    return below + 12;
  }
  rt::Ref<ItemInfo> target = ItemInfo::get(to);
  if (!target) return below + 12;
  seam::ItemPictures::addItemCentered(into, rt::Dynamic(target), cx, below);
  // An item target can add its own info lines, so the final y comes from `addInfo` and not from
  // the fixed 12 pixels alone.
  return static_cast<int32_t>(target->addInfo(into, width, x, below + 12));
}

}  // namespace mining::item::_Action

RT_REGISTER(mining::item::_Action::TransformOther, "com.tamsinvoll.mining.item._Action.TransformOther", rt::Object)
void mining::item::_Action::TransformOther::__reflect(rt::ClassBuilder<TransformOther>& b) {
  using T = TransformOther;
  // The field is registered as "mutable"; the C++ member needs the trailing underscore because
  // that word is a keyword.
  b.ctor<rt::Ref<mining::Player>, rt::Ref<Action>, rt::Ref<orvexfl::IXml>, rt::Dynamic, rt::Dynamic>()
      .field("transform", &T::transform)
      .field("player", &T::player)
      .field("itemvalue", &T::itemvalue)
      .field("mutable", &T::mutable_)
      .field("_consume", &T::_consume)
      .field("toObject", &T::toObject)
      .field("window", &T::window)
      .method("canTransform", &T::canTransform)
      .method("doTransform", &T::doTransform)
      .method("_transform", &T::_transform)
      .method("placeObject", &T::placeObject)
      .method("consume", &T::consume)
      .method("transformTo", &T::transformTo);
}
