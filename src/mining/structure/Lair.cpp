// Lairs: construction, the held animal and its slot, the item-value role,
// collecting, scripts' animals, the window, the sprite hooks and the record.
// What choosing the animal row does (options, picker) is in LairSelect.cpp.

#include "mining/structure/Lair.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/structure/LairRenderer.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "runtime/Event.hpp"
#include "runtime/Std.hpp"
#include "runtime/Xml.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::structure {

rt::String Lair::choiceClass("com.tamsinvoll.mining.ui.Choice");

namespace {

const rt::Atom kUpdated("updated");

// Wraps the bare pointer in a counted reference, so that the lair can be handed to windows and
// renderers.
rt::Ref<Lair> self(Lair* l) { return rt::Ref<Lair>(l); }

}  // namespace

// Each missing link (item, definition, attribute, number) gives 0, so callers need no null checks
// of their own.
int32_t Lair::durabilityOf(const rt::Ref<item::Item>& item) {
  if (!item || !item->info || !item->info->xml) return 0;
  const rt::String v = item->info->xml->get(rt::String("durability"));
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

Lair::Lair(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

// The base runs first because it sets the definition read below. The id set and the slot are made
// before the check for a definition, so a lair without one still has an empty slot and accepts
// nothing.
void Lair::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y) {
  Structure::construct(std::move(i), x, y);
  house = rt::make<rt::StringMap<bool>>();
  __animal = rt::make<Slot>();
  // Every "updated" of the slot is told again by the lair: its sprite and
  // window listen here, the structure watchers on the slot.
  slotListener_ = rt::Subscription(__animal, kUpdated, rt::self(this, &Lair::slotUpdated));
  if (!info || !info->xml) return;
  const rt::Dynamic it = info->xml->elementsNamed(rt::String("animal"));
  while (!it.isNull() && orvex::common::iteratorHasNext(it))
    if (auto e = orvex::common::iteratorNext(it).as<rt::Xml>()) {
      // A child without an id is skipped, and an id listed twice ends up as one key.
      const rt::String id = e->get(rt::String("id"));
      if (!id.isNull()) house->set(id, true);
    }
}

// A new event is made, so listeners on the lair get one that the lair itself dispatched.
void Lair::slotUpdated(const rt::Ref<rt::Event>&) { dispatchEvent(rt::make<rt::Event>(kUpdated)); }

// ---- the animal ----

rt::Ref<item::Item> Lair::get_animal() { return __animal ? __animal->item : nullptr; }

// Going through putItem, and not writing the slot's item directly, is what makes the sprite and
// the window follow the change.
rt::Ref<item::Item> Lair::set_animal(const rt::Ref<item::Item>& item) {
  if (__animal) __animal->putItem(item);
  return item;
}

rt::Ref<Slot> Lair::getSlot(int32_t index) { return index == 0 ? __animal : nullptr; }

// Only answers the question: setItem and setAnimal do not ask it, so a caller that must keep to
// the definition's list has to check first.
bool Lair::acceptAnimal(const rt::Ref<item::ItemInfo>& info) {
  return info && house && !info->id.isNull() && house->exists(info->id);
}

// The old animal is given back before the source is looked at, so a null or empty source serves as
// plain removal; remove and onDismantle use it that way.
void Lair::setItem(const rt::Ref<rt::Object>& player, const rt::Ref<item::ItemParent>& source) {
  collectAnimal(player);
  if (!source || !source->item || source->count <= 0) return;
  // Value and name go along with the -1, so the unit taken is named by its food and its own name
  // as well as its kind. A source without an inventory gives the animal without anything being
  // taken.
  if (source->inventory) source->inventory->addItems(source->item, -1, source->value, source->name);
  set_animal(rt::make<item::Item>(source->item, source->value, source->name));
}

// An empty lair returns at once, before its own inventory is touched. When the player is no
// mining::Player or has no inventory, nothing is handed over, but the slot is emptied all the
// same.
void Lair::collectAnimal(const rt::Ref<rt::Object>& player) {
  rt::Ref<item::Item> animal = get_animal();
  if (!animal) return;
  if (auto p = rt::as<mining::Player>(player); p && p->inventory)
    p->inventory->addItems(animal->info, 1, animal->value, animal->getNameStr());
  set_animal(nullptr);
  // The call names the base on purpose: the lair's own override would come back here through
  // setItem.
  Structure::onDismantle(player);
  // Clearing matters because onDismantle runs the base's dismantling once more after this; what
  // was handed over must not be there a second time.
  if (inventory) inventory->clear();
}

// The food level is turned into the item's count of missing food: with a durability of 100 and
// food 30 the value is 70. Leaving food out means 0, so the animal starts with the full 100
// missing.
void Lair::setAnimal(const rt::String& id, const rt::Dynamic& food, const rt::String& name) {
  const int32_t f = food.isNull() ? 0 : food.toInt();
  rt::Ref<item::ItemInfo> info = id.isNull() || id.length() == 0 ? nullptr : item::ItemInfo::get(id);
  if (!info) {
    set_animal(nullptr);
    return;
  }
  const rt::String d = info->xml ? info->xml->get(rt::String("durability")) : rt::String();
  const rt::Dynamic n = d.isNull() ? rt::Dynamic() : rt::Std::parseInt(d);
  // Held in 64 bits so that the subtraction below cannot overflow before clampValue brings it into
  // range.
  const int64_t durability = n.isNull() ? 0 : n.toInt();
  set_animal(rt::make<item::Item>(info, item::Item::clampValue(durability - f), name));
}

void Lair::animalVisible(bool visible) {
  if (auto r = rt::as<_Lair::LairRenderer>(renderer); r && r->animal) r->animal->set_visible(visible);
}

// Works on child 0 of the animal sprite, the animation that LairRenderer::update puts there. Each
// "updated" replaces that child, so call this after the animal has been set; a fade begun earlier
// is lost with the old child. Without a sprite or a drawn animal nothing happens.
void Lair::fadeAnimalIn() {
  auto r = rt::as<_Lair::LairRenderer>(renderer);
  if (!r || !r->animal || r->animal->get_numChildren() == 0) return;
  auto play = rt::as<tiles::render::PlayAnimation>(r->animal->getChildAt(0));
  if (!play) return;
  // The start value is set at once, so the animation is not seen at full strength before the fade
  // begins.
  play->set_alpha(0);
  play->lerp(rt::make<lerps::AlphaKeyframe>(1.0), 10);
}

// ---- ItemValue ----

// Renaming and feeding act on the held animal as the slot does.
void Lair::setName(const rt::Dynamic& player, const rt::String& name) {
  if (__animal) __animal->setName(player, name);
}

void Lair::increaseValue(const rt::Dynamic& player, int32_t amount) {
  if (__animal) __animal->increaseValue(player, amount);
}

// A null source makes setItem stop after giving the animal back.
void Lair::remove(const rt::Dynamic& player) { setItem(player.as<rt::Object>(), nullptr); }

rt::Ref<item::Item> Lair::getItem(const rt::Dynamic&) { return get_animal(); }

// ---- window, sprite, dismantling ----

void Lair::onOperate(const rt::Ref<rt::Object>& player) {
  auto p = rt::as<mining::Player>(player);
  rt::Ref<orvexfl::ContainerSprite> layer = windowLayer();
  // The window is opened by name with arguments by position, so their order must stay as the
  // window class takes them. A player that is no mining::Player leaves the inventory null.
  auto window = seam::WindowOpener::open("lair", {p ? rt::Dynamic(p->getInv(true)) : rt::Dynamic(),
                                                 rt::Dynamic(getTitle(player)), rt::Dynamic(self(this)),
                                                 rt::Dynamic(layer), rt::Dynamic(player)});
  showWindow(window, player);
}

rt::Ref<platform::display::DisplayObject> Lair::createRenderer() { return rt::make<_Lair::LairRenderer>(self(this)); }

// The animal has to leave first, while the player can still receive it; the base then deals with
// the structure itself.
void Lair::onDismantle(const rt::Ref<rt::Object>& player) {
  setItem(player, nullptr);
  Structure::onDismantle(player);
}

// ---- record ----

void Lair::write(const rt::Ref<rt::io::Output>& out) {
  Structure::write(out);
  item::Item::write(out, get_animal());
}

void Lair::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) {
  Structure::read(in, version, extra);
  // Older records have no item here, and reading one would eat into the data that follows. Such a
  // lair keeps the slot it had, and a loaded animal is announced like any other change.
  if (version >= ANIMAL_VERSION) set_animal(item::Item::read(in, version));
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Lair, "com.tamsinvoll.mining.structure.Lair", mining::structure::Structure)
void mining::structure::Lair::__reflect(rt::ClassBuilder<mining::structure::Lair>& b) {
  using L = mining::structure::Lair;
  // Scripts that assign "animal" go through set_animal, so the change is announced for them too.
  // In setAnimal food and name may be left out.
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .implements(item::ItemValue::__staticClass())
      .implements(SlotList::__staticClass())
      .property("animal", &L::get_animal, &L::set_animal)
      .field("__animal", &L::__animal)
      .field("house", &L::house)
      .staticField("choiceClass", &L::choiceClass)
      .staticValue("ANIMAL_VERSION", rt::Dynamic(L::ANIMAL_VERSION))
      .method("run", &L::run)
      .method("read", &L::read, rt::opt(rt::Dynamic()))
      .method("write", &L::write)
      .method("remove", &L::remove)
      .method("getSlot", &L::getSlot)
      .method("setName", &L::setName)
      .method("getItem", &L::getItem)
      .method("setItem", &L::setItem)
      .method("setAnimal", &L::setAnimal, rt::opt(rt::Dynamic()), rt::opt(rt::String()))
      .method("_onSelect", &L::_onSelect)
      .method("onOperate", &L::onOperate)
      .method("get_animal", &L::get_animal)
      .method("set_animal", &L::set_animal)
      .method("onDismantle", &L::onDismantle)
      .method("acceptAnimal", &L::acceptAnimal)
      .method("selectAnimal", &L::selectAnimal)
      .method("fadeAnimalIn", &L::fadeAnimalIn)
      .method("animalVisible", &L::animalVisible)
      .method("increaseValue", &L::increaseValue)
      .method("collectAnimal", &L::collectAnimal)
      .method("createRenderer", &L::createRenderer)
      .staticMethod("durabilityOf", &L::durabilityOf);
}
