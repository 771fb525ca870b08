/*
 * Runs a crafting station whose slots hold the ingredients: the items lying in them select the
 * recipe, and crafting uses them up and gives the player the result. The slots belong to the
 * station and are saved after the base structure's data, while learned recipes live in the local
 * player's state under a list key. The slot helpers take the list to work on as a parameter, and
 * dismantling, upgrading, saving and loading all go through them. Matching always runs again
 * before anything is consumed, so a recipe picked earlier counts only while the slots still make
 * it.
 */
#include "mining/structure/Enchant.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/structure/Crafting.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/XmlAttr.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::structure {

namespace {

// Gives a null string a printable form, so that a warning can be built for a station or item
// without an id.
std::string textOf(const rt::String& s) { return s.isNull() ? std::string("null") : s.std(); }

// Null while no game is running or its state is of another kind; the recipe methods below each
// handle that case.
rt::Ref<State> localState() {
  rt::Ref<mining::Main> app = mining::Main::running();
  return app ? rt::as<State>(app->state) : nullptr;
}

rt::Ref<rt::Object> localPlayer() {
  rt::Ref<mining::Main> app = mining::Main::running();
  return app ? app->player : nullptr;
}

}  // namespace

Enchant::Enchant(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

void Enchant::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y) {
  Structure::construct(std::move(i), x, y);
  // The attribute counts the slots beyond the first: absent gives one slot, "2" gives three. The
  // cap applies to the extra slots, so the total stays within MAX_SLOTS, which writeSlots also
  // uses as its limit.
  const rt::String n = attr("slots");
  int32_t extra = n.isNull() ? 0 : orvexfl::XmlAttr::parseInt(n);
  if (extra > MAX_SLOTS - 1) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: enchanting station " + textOf(infoId()) + " asks for " +
                                    std::to_string(extra) + " more slots; it gets " +
                                    std::to_string(MAX_SLOTS - 1))));
    extra = MAX_SLOTS - 1;
  }
  slots = makeSlots(extra + 1);
  // Used as a set: the ids of the definition's "item" children are the keys, and filterSlot only
  // asks whether a key exists.
  slot_items = rt::make<rt::StringMap<bool>>();
  if (info && info->xml) {
    static const rt::String kItem("item"), kId("id");
    Iteration::forEach(ElementValue::elementsNamed(rt::Dynamic(info->xml), kItem), [&](const rt::Dynamic& child) {
      const rt::String id = ElementValue::attr(child, kId);
      if (!id.isNull()) slot_items->set(id, true);
    });
  }
}

rt::Ref<rt::Array<rt::Ref<Slot>>> Enchant::makeSlots(int32_t count) {
  auto made = rt::make<rt::Array<rt::Ref<Slot>>>();
  for (int32_t i = 0; i < count; ++i) made->push(rt::make<Slot>());
  return made;
}

rt::Ref<Slot> Enchant::getSlot(int32_t index) {
  if (!slots || index < 0 || index >= slots->length()) return nullptr;
  return slots->get(index);
}

// Stations that name the same "recipeList" share one list of learned recipes; a station without
// the attribute uses its own id as the key.
rt::String Enchant::getRecipeId() {
  const rt::String list = attr("recipeList");
  return list.isNull() ? infoId() : list;
}

bool Enchant::addRecipe(const rt::Ref<item::Recipe>& recipe) {
  rt::Ref<State> state = localState();
  return state && recipe && state->addRecipe(getRecipeId(), recipe);
}

rt::Ref<rt::Object> Enchant::iterator() {
  rt::Ref<State> state = localState();
  // An empty list's iterator lets a caller loop without a null check when there is no state.
  if (!state) return rt::make<State::RecipeList>()->iterator();
  return state->getRecipes(getRecipeId());
}

// Returns true only when the order was changed. A recipe that is already first, compared by
// identity, is left alone.
bool Enchant::setFirstRecipe(const rt::Ref<item::Recipe>& recipe) {
  rt::Ref<State> state = localState();
  if (!state || !recipe) return false;
  const rt::String key = getRecipeId();
  rt::Ref<State::RecipeList> list = state->recipes ? state->recipes->get(key) : nullptr;
  if (list && list->length() > 0 && list->get(0).get() == recipe.get()) return false;
  // Added first, so that a recipe not yet learned is in the list before it is moved to the front;
  // whether it was new does not matter here.
  state->addRecipe(key, recipe);
  state->setFirstRecipe(key, recipe);
  return true;
}

// A null item passes; any other item must have its id among the definition's "item" children.
bool Enchant::filterSlot(const rt::Ref<item::ItemInfo>& i) {
  if (!i) return true;
  return slot_items && slot_items->exists(i->id);
}

rt::Ref<item::Recipe> Enchant::slotCreates(const rt::Ref<rt::Object>& player) {
  return matchSlots(Crafting::offeredRecipes(player, info ? info->xml : nullptr, "enchant"));
}

// Finds the first offered recipe whose needs equal the slots' contents exactly, with nothing
// missing and nothing left over. What counts is the number of slots holding an id, not the size of
// the stack in a slot. Slots with a, a and b give a=2 and b=1: a recipe for two a alone fails
// because it covers one of two ids, one for two a and one b fits, and one for a single a and one b
// fails on the count.
rt::Ref<item::Recipe> Enchant::matchSlots(const std::vector<rt::Ref<item::Recipe>>& offered) {
  std::map<std::string, int32_t> counts;
  for (const rt::Ref<Slot>& s : slots->items())
    if (s && s->item && s->item->info) ++counts[s->item->info->id.std()];
  const size_t distinct = counts.size();
  for (const rt::Ref<item::Recipe>& recipe : offered) {
    if (!recipe) continue;
    size_t matched = 0;
    bool all = true;
    for (const Crafting::ItemNeed& need : Crafting::itemNeeds(recipe)) {
      auto at = counts.find(need.id.std());
      if (at == counts.end() || at->second != need.count) {
        all = false;
        break;
      }
      ++matched;
    }
    // The needs were all met; comparing with the number of distinct ids rejects a recipe that
    // ignores an item lying in the slots.
    if (all && matched == distinct) return recipe;
  }
  return nullptr;
}

// Every check comes before the first change, so a false result leaves slots and player as they
// were. The match has to be made before consumeSlots, since it reads the same slots.
bool Enchant::craft(const rt::Ref<rt::Object>& player, const rt::Ref<item::Recipe>& recipe) {
  // Without a player to receive the result the slot items would be consumed
  // for nothing.
  auto p = rt::as<mining::Player>(player);
  if (!slots || slots->length() == 0 || !recipe || !p) return false;
  // Only the recipe the slots make may be crafted: a stale or foreign
  // recipe would consume the items for a result they do not make.
  rt::Ref<item::Recipe> made = slotCreates(player);
  if (made.get() != recipe.get()) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: " + textOf(infoId()) + " cannot craft " +
                                    (recipe->id.isNull() ? std::string("a recipe without id") : recipe->id.std()) +
                                    " from what its slots hold")));
    return false;
  }
  recipe->gainAchievement();
  consumeSlots(slots);
  if (recipe->creates && recipe->creates->item)
    p->addItems(recipe->creates->item, recipe->creates->count, recipe->creates->value, recipe->creates->name, true,
                true);
  p->addExp(2);
  return true;
}

void Enchant::onOperate(const rt::Ref<rt::Object>& player) {
  Structure::onOperate(player);
  auto p = rt::as<mining::Player>(player);
  rt::Ref<orvexfl::ContainerSprite> container = windowLayer();
  // The window gets a null inventory when the operating object is not a Player.
  auto window = mining::seam::WindowOpener::open("enchant", {p ? p->getInv(true) : nullptr, container, player,
                                                             rt::Ref<Enchant>(this)});
  showWindow(window, player);
}

void Enchant::onDismantle(const rt::Ref<rt::Object>& player) {
  Structure::onDismantle(player);
  returnSlots(slots, player);
}

void Enchant::upgradeFrom(const rt::Ref<Structure>& old) {
  Structure::upgradeFrom(old);
  // Contents are carried over only from another Enchant; any other old structure has no slot list
  // to read here.
  if (auto o = rt::as<Enchant>(old)) takeOverSlots(slots, o->slots, infoId());
}

// Items keep their slot index as far as both lists reach. Going from four slots to two, the items
// of slots 0 and 1 move across and those of slots 2 and 3 are handed to the local player.
void Enchant::takeOverSlots(const rt::Ref<rt::Array<rt::Ref<Slot>>>& now,
                            const rt::Ref<rt::Array<rt::Ref<Slot>>>& old, const rt::String& what) {
  if (!now || !old) return;
  const int32_t shared = std::min(now->length(), old->length());
  for (int32_t i = 0; i < shared; ++i) {
    rt::Ref<Slot> from = old->get(i), to = now->get(i);
    if (from && to && from->item.get() != to->item.get()) to->putItem(from->item);
  }
  // The items the new station has no slot for go back to the player.
  rt::Ref<rt::Object> player = localPlayer();
  for (int32_t i = shared; i < old->length(); ++i) {
    rt::Ref<Slot> from = old->get(i);
    if (!from || !from->item) continue;
    if (player) {
      from->remove(rt::Dynamic(player));
    } else {
      RT_TRACE(rt::Dynamic(rt::String("Warning: the " + textOf(from->item->info->id) + " of the replaced " +
                                      textOf(what) + " stays with it: no player takes it")));
    }
  }
}

void Enchant::returnSlots(const rt::Ref<rt::Array<rt::Ref<Slot>>>& list, const rt::Ref<rt::Object>& player) {
  if (!list) return;
  for (const rt::Ref<Slot>& s : list->items())
    if (s) s->setItem(rt::Dynamic(player), nullptr);
}

void Enchant::consumeSlots(const rt::Ref<rt::Array<rt::Ref<Slot>>>& list) {
  if (!list) return;
  for (const rt::Ref<Slot>& s : list->items())
    if (s) s->consume();
}

// Writes a count byte and then one item record per slot. Empty slots are written as null items, so
// that the later ones keep their index: three slots with the middle one empty give 3, item, null,
// item. A null list is written as count 0.
void Enchant::writeSlots(const rt::Ref<rt::io::Output>& out, const rt::Ref<rt::Array<rt::Ref<Slot>>>& list) {
  const int32_t n = list ? std::min(list->length(), MAX_SLOTS) : 0;
  out->writeByte(n);
  for (int32_t i = 0; i < n; ++i) {
    rt::Ref<Slot> s = list->get(i);
    item::Item::write(out, s ? s->item : nullptr);
  }
}

// Returns false only when the record breaks off, which tells the caller that the stream no longer
// stands at the next field.
bool Enchant::readSlots(const rt::Ref<rt::io::Input>& in, int32_t version,
                        const rt::Ref<rt::Array<rt::Ref<Slot>>>& list, const rt::String& what) {
  // The items are read whole before they are taken: a record that ends
  // early leaves the slots as they were.
  std::vector<rt::Ref<item::Item>> read;
  try {
    const int32_t n = in->readByte();
    for (int32_t i = 0; i < n; ++i) read.push_back(item::Item::read(in, version));
  } catch (const rt::LimitExceeded&) {
    // Passed on instead of being treated as a short record, so exceeding a limit ends the whole
    // load.
    throw;
  } catch (const rt::Throw& e) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the slot record of " + textOf(what) +
                                    " ends early (" + e.value().toString().std() + "); its slots stay as they were")));
    return false;
  }
  // The record has been read in full even though there is nowhere to put it, so the caller can go
  // on with the next field.
  if (!list) return true;
  // Items past the station's slot count are dropped.
  for (int32_t i = 0; i < static_cast<int32_t>(read.size()) && i < list->length(); ++i) {
    rt::Ref<Slot> s = list->get(i);
    if (s && s->item.get() != read[i].get()) s->putItem(read[i]);
  }
  return true;
}

void Enchant::write(const rt::Ref<rt::io::Output>& out) {
  Structure::write(out);
  // This must stay in step with read: base data first, then the slots. No recipe list follows, so
  // a change of the layout needs a version check there.
  writeSlots(out, slots);
}

void Enchant::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) {
  Structure::read(in, version, extra);
  // After a broken slot record the position of the recipe list is unknown, so nothing more is
  // read.
  if (!readSlots(in, version, slots, infoId())) return;
  if (version >= RECIPES_IN_STATE_VERSION) return;
  // Older records kept the station's learned recipes; they now live in the
  // local player's state. The ids are read whole first.
  std::vector<rt::String> ids;
  try {
    for (;;) {
      // Each id is stored as a 16-bit length followed by its text; the length 0xFFFF marks the end
      // of the list and so can never belong to an id.
      const int32_t len = in->readUInt16();
      if (len == 0xFFFF) break;
      ids.push_back(in->readString(len));
    }
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (const rt::Throw& e) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the learned recipes of " + textOf(infoId()) + " end early (" +
                                    e.value().toString().std() + "); none of them is taken")));
    return;
  }
  // Reached only after the end mark was found, so a list that breaks off adds nothing. Ids for
  // which no recipe is found are skipped.
  for (const rt::String& id : ids)
    if (rt::Ref<item::Recipe> recipe = item::Recipe::get(id)) addRecipe(recipe);
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Enchant, "com.tamsinvoll.mining.structure.Enchant", mining::structure::Structure)
void mining::structure::Enchant::__reflect(rt::ClassBuilder<mining::structure::Enchant>& b) {
  using S = mining::structure::Enchant;
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .implements(mining::structure::SlotList::__staticClass())
      .field("slots", &S::slots)
      .field("slot_items", &S::slot_items)
      .method("getSlot", &S::getSlot)
      .method("getRecipeId", &S::getRecipeId)
      .method("addRecipe", &S::addRecipe)
      .method("iterator", &S::iterator)
      .method("setFirstRecipe", &S::setFirstRecipe)
      .method("filterSlot", &S::filterSlot)
      .method("slotCreates", &S::slotCreates)
      .method("craft", &S::craft)
      .method("onOperate", &S::onOperate)
      .method("onDismantle", &S::onDismantle)
      .method("upgradeFrom", &S::upgradeFrom)
      .method("write", &S::write)
      .method("read", &S::read, rt::opt(rt::Dynamic()))
      .staticValue("MAX_SLOTS", rt::Dynamic(S::MAX_SLOTS));
}
