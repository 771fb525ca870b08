/*
 * Combines the items of two slots into one. `slotCreates` only computes the result and changes
 * nothing; `craft` asks it again before consuming, so the outcome depends on the slots at that
 * moment. `canModify` looks at a definition alone, not at the slots. The slot array is made in
 * `construct` and then shared by crafting, dismantling, upgrades and the record, which leave the
 * handling of its contents to the helpers of `Enchant`.
 */
#include "mining/structure/Modify.hpp"

#include <utility>

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Enchant.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvexfl/Application.hpp"

namespace mining::structure {

namespace {

const rt::String kRange("range"), kCanModify("canModify"), kSlot("slot"), kModifyTransform("modifyTransform"),
    kFrom("from"), kTo("to"), kModifiers("modifiers"), kModParam("m");

// False for a null definition or one without XML, so callers need no check of their own.
bool has(const rt::Ref<item::ItemInfo>& i, const rt::String& name) { return i && i->xml && i->xml->exists(name); }

}  // namespace

Modify::Modify(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

// `i` is moved into the base call, so nothing after that call may read it.
void Modify::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y) {
  Structure::construct(std::move(i), x, y);
  slots = Enchant::makeSlots(SLOT_COUNT);
  // Only a missing attribute gets the default; an empty one is kept as written.
  const rt::String s = attr("modifySlot");
  modifySlot = s.isNull() ? rt::String("familiar") : s;
}

// An index outside the array gives null instead of failing, and `slotCreates` relies on that for
// both slots.
rt::Ref<Slot> Modify::getSlot(int32_t index) {
  if (!slots || index < 0 || index >= slots->length()) return nullptr;
  return slots->get(index);
}

// The order of the tests sets their rank: "range" refuses before "canModify" is read, "false"
// beats a matching slot, and "true" admits an item whose slot does not match. For a station set to
// "familiar", an item of slot "familiar" without "canModify" passes, and so does one of slot "hat"
// with "true".
bool Modify::canModify(const rt::Ref<item::ItemInfo>& i) {
  if (!i || !i->xml) return false;
  if (has(i, kRange)) return false;
  const bool matches = (modifySlot == rt::String("all") && i->hasActionId(rt::String("equip"))) ||
                       (has(i, kSlot) && i->xml->get(kSlot) == modifySlot);
  const rt::String can = i->xml->get(kCanModify);
  if (matches && can != rt::String("false")) return true;
  return can == rt::String("true");
}

// Null unless both slots hold an item. Transforms are tried first, and the "modifiers" branch is
// reached only when none of them gave a result.
rt::Ref<item::Item> Modify::slotCreates(const rt::Ref<rt::Object>&) {
  rt::Ref<Slot> s0 = getSlot(0), s1 = getSlot(1);
  rt::Ref<item::Item> a = s0 ? s0->item : nullptr, b = s1 ? s1->item : nullptr;
  if (!a || !b || !a->info || !b->info || !b->info->xml) return nullptr;
  rt::Ref<item::Item> result;
  const rt::String aId = a->info->id;
  const rt::Dynamic transforms = ElementValue::elementsNamed(rt::Dynamic(b->info->xml), kModifyTransform);
  // The first usable transform wins. An entry with another "from", without "to", or with a "to"
  // that finds no item leaves `result` null and the search goes on. For item "a", the entries b to
  // c and a to d skip the first and give "d".
  while (!result && Iteration::hasNext(transforms)) {
    const rt::Dynamic t = Iteration::next(transforms);
    if (ElementValue::attr(t, kFrom) != aId) continue;
    const rt::String to = ElementValue::attr(t, kTo);
    if (to.isNull()) continue;
    if (rt::Ref<item::ItemInfo> target = item::ItemInfo::get(to))
      result = rt::make<item::Item>(target, 0, a->getNameStr());
  }
  if (result) return result;
  if (!Iteration::hasNext(ElementValue::elementsNamed(rt::Dynamic(b->info->xml), kModifiers))) return nullptr;
  // Guards only the parameter branch; a matching transform has returned before this line.
  if (has(a->info, kRange)) return nullptr;
  const rt::String name = a->getNameStr();
  // An item that already carries this modifier makes nothing, so `craft` does not use up a second
  // modifier without effect.
  if (item::ItemInfo::getParameter(name, kModParam) == b->info->id) return nullptr;
  // The modifier travels in the item's name string, and the item keeps its value, whereas a
  // transformed item starts at 0.
  return rt::make<item::Item>(a->info, a->value, item::ItemInfo::setParameter(name, kModParam, b->info->id));
}

bool Modify::craft(const rt::Ref<rt::Object>& player) {
  // Without a result, or a player to receive it, the items stay: consuming
  // them would lose them.
  auto p = rt::as<mining::Player>(player);
  rt::Ref<item::Item> result = p ? slotCreates(player) : nullptr;
  if (!result) return false;
  // The result must be worked out before this line, since `slotCreates` reads the very slots
  // emptied here.
  Enchant::consumeSlots(slots);
  p->addItems(result->info, 1, result->value, result->getNameStr(), true, true);
  p->addExp(2);
  return true;
}

// If the operating object is not a player, the window is still requested, with null for the
// inventory.
void Modify::onOperate(const rt::Ref<rt::Object>& player) {
  Structure::onOperate(player);
  auto p = rt::as<mining::Player>(player);
  rt::Ref<orvexfl::ContainerSprite> container = windowLayer();
  auto window = mining::seam::WindowOpener::open("modify", {p ? p->getInv(true) : nullptr, container, player,
                                                            rt::Ref<Modify>(this)});
  showWindow(window, player);
}

void Modify::onDismantle(const rt::Ref<rt::Object>& player) {
  Structure::onDismantle(player);
  Enchant::returnSlots(slots, player);
}

// Only another `Modify` has slots to hand over; after any other structure the slots stay as
// `construct` made them.
void Modify::upgradeFrom(const rt::Ref<Structure>& old) {
  Structure::upgradeFrom(old);
  if (auto o = rt::as<Modify>(old)) Enchant::takeOverSlots(slots, o->slots, infoId());
}

void Modify::write(const rt::Ref<rt::io::Output>& out) {
  Structure::write(out);
  Enchant::writeSlots(out, slots);
}

// Must consume the payload in the order `write` produces it, base first and then the slots;
// changing one side alone would misread saved records.
void Modify::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) {
  Structure::read(in, version, extra);
  Enchant::readSlots(in, version, slots, infoId());
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Modify, "com.tamsinvoll.mining.structure.Modify", mining::structure::Structure)
void mining::structure::Modify::__reflect(rt::ClassBuilder<mining::structure::Modify>& b) {
  using S = mining::structure::Modify;
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .implements(mining::structure::SlotList::__staticClass())
      .field("slots", &S::slots)
      .field("modifySlot", &S::modifySlot)
      .method("getSlot", &S::getSlot)
      .method("canModify", &S::canModify)
      .method("slotCreates", &S::slotCreates)
      .method("craft", &S::craft)
      .method("onOperate", &S::onOperate)
      .method("onDismantle", &S::onDismantle)
      .method("upgradeFrom", &S::upgradeFrom)
      .method("write", &S::write)
      .method("read", &S::read, rt::opt(rt::Dynamic()))
      .staticValue("SLOT_COUNT", rt::Dynamic(S::SLOT_COUNT));
}
