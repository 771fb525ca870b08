/*
 * Records what one player has done (quests, flags, counters, contacts, texts, recipes) and moves
 * it to and from the save record. Setting a flag, achievement, counter or text to what it already
 * holds changes nothing; a real change is stored, dispatched under its own event with the key, and
 * followed by state_changed. A quest is held twice, in questMap (false active, true complete) and
 * in one of two lists, and setQuest is the step that moves it between them. write and the read
 * functions share one fixed order of sections, and loading fills most containers directly, without
 * events.
 */
#include "mining/State.hpp"

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Storage.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/DequeueIterator.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Utf8.hpp"

#include <algorithm>
#include <array>

namespace mining {

using orvex::common::Pair;
using orvexfl::events::ObjectEvent;
using rt::Dynamic;
using rt::Ref;
using rt::String;

// Each spelling has to match its Atom below: events are dispatched under the atoms, so a listener
// registered with a differing string would not be reached.
String State::ADD_QUEST = "add_quest";
String State::REM_QUEST = "rem_quest";
String State::COMPLETE_QUEST = "complete_quest";
String State::STATE_CHANGED = "state_changed";
String State::UPDATE_FLAG = "update_flag";
String State::UPDATE_VAR = "update_var";
String State::UPDATE_TILE = "update_tile";
String State::UPDATE_ENEMY = "update_enemy";
String State::UPDATE_STRING = "update_string";
String State::UPDATE_ACHIEVEMENT = "update_achievement";
String State::UPDATE_CONTACT = "update_contact";
String State::ADD_RECIPE = "add_recipe";
String State::FIRST_RECIPE = "first_recipe";
String State::UPDATE_TMP_VAR = "update_tmp_var";

namespace {

// The event types as interned names (the String statics above are what
// scripts read; these never change).
const rt::Atom kAddQuest("add_quest");
const rt::Atom kRemQuest("rem_quest");
const rt::Atom kCompleteQuest("complete_quest");
const rt::Atom kStateChanged("state_changed");
const rt::Atom kUpdateFlag("update_flag");
const rt::Atom kUpdateVar("update_var");
const rt::Atom kUpdateTile("update_tile");
const rt::Atom kUpdateEnemy("update_enemy");
const rt::Atom kUpdateString("update_string");
const rt::Atom kUpdateAchievement("update_achievement");
const rt::Atom kUpdateContact("update_contact");
const rt::Atom kAddRecipe("add_recipe");
const rt::Atom kFirstRecipe("first_recipe");
const rt::Atom kUpdateTmpVar("update_tmp_var");

// Ends a list in the record by standing where a string length is expected. fitString keeps real
// strings shorter than this, so a long key cannot be taken for the end.
constexpr int32_t kEnd = 0xFFFF;

// May be null, so callers test the result before using it.
Ref<orvexfl::achievement::Achievements> achievementsService() { return orvexfl::achievement::Achievements::instance; }

// Without an achievement service the score is dropped silently.
void submit(const char* score, int32_t value) {
  if (auto a = achievementsService()) a->submitScore(String(score), value);
}

// --- the player ----------------------------------------------------------

// The player's "coins" storage (the player creates it on demand). An object
// that is no game player has none to pay from or into.
Ref<item::Storage> coinsOf(const Ref<rt::Object>& player) {
  if (!player) return nullptr;
  Ref<Player> p = rt::as<Player>(player);
  // Null is an accepted answer for no player, but a wrong kind of object is an error and throws
  // instead of passing for an empty purse.
  if (!p) rt::throwString("The player has no getStorage: its coins cannot be reached");
  return p->getStorage(String("coins"));
}

// Unlike coinsOf, this gives null for an object that is not a Player, as addExp does nothing for
// one.
Ref<item::BaseInventory> inventoryOf(const Ref<rt::Object>& player) {
  Ref<Player> p = rt::as<Player>(player);
  return p ? p->inventory : nullptr;
}

void addExp(const Ref<rt::Object>& player, int32_t exp) {
  if (Ref<Player> p = rt::as<Player>(player)) p->addExp(exp);
}

// The object definition of id through the object registry's silent
// ("_get") or reporting ("get") lookup.
Ref<world::ObjectInfo> objectInfo(const String& id, bool report) {
  if (id.isNull()) return nullptr;
  return report ? world::ObjectInfo::get(id) : world::ObjectInfo::_get(id);
}

// The definition element's attribute of an object definition.
String objectAttr(const Ref<world::ObjectInfo>& info, const char* name) {
  if (!info || !info->xml) return String();
  return info->xml->get(String(name));
}

// --- record strings ----------------------------------------------------

// s cut to at most State::kMaxStringBytes bytes at a character boundary,
// with a warning naming what was cut.
String fitString(const String& s, const char* what) {
  std::string_view v = s.view();
  if (s.isNull() || v.size() <= static_cast<size_t>(State::kMaxStringBytes)) return s;
  // v[n] is the first byte to be dropped. If it is a UTF-8 continuation byte (10xxxxxx) the cut
  // would split a character, so n steps back to that character's lead byte. A three-byte character
  // at 65533..65535 is dropped whole, leaving 65533 bytes.
  size_t n = static_cast<size_t>(State::kMaxStringBytes);
  while (n > 0 && (static_cast<unsigned char>(v[n]) & 0xC0) == 0x80) --n;
  RT_TRACE(Dynamic(String("Warning: ") + String(what) + " longer than 65534 bytes cut to " +
                   String(std::to_string(n)) + " bytes"));
  return String(v.substr(0, n));
}

void writeString(rt::io::Output& out, const String& s, const char* what) { out.writeStr(fitString(s, what)); }

void writeEnd(rt::io::Output& out) { out.writeUInt16(kEnd); }

}  // namespace

State::State()
    : quests(rt::make<QuestList>()),
      completeQuests(rt::make<orvex::common::Dequeue>()),
      questMap(rt::make<rt::StringMap<bool>>()),
      flags(rt::make<rt::StringMap<bool>>()),
      achievements(rt::make<rt::StringMap<bool>>()),
      vars(rt::make<rt::StringMap<int32_t>>()),
      tmpVars(rt::make<rt::StringMap<int32_t>>()),
      tiles(rt::make<rt::StringMap<int32_t>>()),
      enemies(rt::make<rt::StringMap<int32_t>>()),
      contacts(rt::make<rt::Array<Ref<Pair>>>()),
      strings(rt::make<rt::StringMap<String>>()),
      recipes(rt::make<rt::StringMap<Ref<RecipeList>>>()) {}

// Delegates so that this way of construction also creates the containers, which the methods use
// without a null test.
State::State(rt::EmptyTag) : State() {}

void State::dispatchObject(const rt::Atom& type, Dynamic data) {
  dispatchEvent(rt::make<ObjectEvent>(type, std::move(data)));
}

// The general signal names no key; it follows the specific event, for listeners that only need to
// know that something changed.
void State::fireStateUpdated() { dispatchEvent(rt::make<rt::Event>(kStateChanged, true, true)); }

// --- queries -------------------------------------------------------------

bool State::hasQuest(const String& id) const { return !id.isNull() && questMap->exists(id); }

// The stored bool is the answer here: an active quest is in questMap too, but with false, so
// hasQuest is true for both states.
bool State::questComplete(const String& id) const { return !id.isNull() && questMap->get(id); }

Ref<rt::Object> State::getQuests() { return quests->iterator(); }

Ref<rt::Object> State::getCompleteQuests() { return completeQuests->iterator(); }

int32_t State::getQuestCount(bool includeComplete) {
  return quests->length() + (includeComplete ? completeQuests->length() : 0);
}

// An unknown key gets an iterator over a new empty list, so the caller can loop without a null
// test; that list is not stored.
Ref<rt::Object> State::getRecipes(const String& key) {
  Ref<RecipeList> list = key.isNull() ? nullptr : recipes->get(key);
  return (list ? list : rt::make<RecipeList>())->iterator();
}

bool State::hasRecipe(const String& key, const Ref<item::Recipe>& recipe) {
  Ref<RecipeList> list = key.isNull() ? nullptr : recipes->get(key);
  return list && list->contains(recipe);
}

Ref<Pair> State::getContact(const String& name) {
  // A linear search by name in list order; the first match wins.
  for (const auto& c : contacts->items())
    if (c && c->first == Dynamic(name)) return c;
  return nullptr;
}

bool State::hasContact(const String& name) { return getContact(name) != nullptr; }

// Presence is the value: setFlag removes the key for false, so the stored bool is never consulted.
// Achievements work the same way.
bool State::getFlag(const String& name) const { return !name.isNull() && flags->exists(name); }
bool State::getAchievement(const String& name) const { return !name.isNull() && achievements->exists(name); }
bool State::hasVar(const String& name) const { return !name.isNull() && vars->exists(name); }
bool State::hasTmpVar(const String& name) const { return !name.isNull() && tmpVars->exists(name); }
bool State::hasString(const String& key) const { return !key.isNull() && strings->exists(key); }
int32_t State::getVar(const String& name) const { return name.isNull() ? 0 : vars->get(name); }
int32_t State::getTmpVar(const String& name) const { return name.isNull() ? 0 : tmpVars->get(name); }
int32_t State::getDigCount(const String& key) const { return key.isNull() ? 0 : tiles->get(key); }
int32_t State::getKillCount(const String& key) const { return key.isNull() ? 0 : enemies->get(key); }
String State::getString(const String& key) const { return key.isNull() ? String() : strings->get(key); }
int32_t State::_getVar(const Ref<rt::StringMap<int32_t>>& map, const String& key) {
  return map && !key.isNull() ? map->get(key) : 0;
}

// The caller picks both the map and the event. Going this way to tiles or enemies skips the total
// that setDigCount and setKillCount submit.
void State::_setVar(const Ref<rt::StringMap<int32_t>>& map, const String& key, int32_t value, const String& eventName) {
  if (map) setIntVar(*map, key, value, rt::Atom(eventName));
}

void State::_addVar(const Ref<rt::StringMap<int32_t>>& map, const String& key, int32_t amount,
                    const String& eventName) {
  if (map) addIntVar(*map, key, amount, rt::Atom(eventName));
}

// --- integer values -----------------------------------------------------

void State::setIntVar(rt::StringMap<int32_t>& map, const String& key, int32_t value, const rt::Atom& event) {
  if (key.isNull()) return;
  const int32_t* old = map.find(key);
  // A missing key counts as 0, so setting 0 on one creates no entry and fires nothing. Setting an
  // existing 5 to 0 keeps the key with value 0, and hasVar stays true.
  if ((old ? *old : 0) == value) return;
  map.set(key, value);
  dispatchObject(event, Dynamic(key));
  fireStateUpdated();
}

void State::addIntVar(rt::StringMap<int32_t>& map, const String& key, int32_t amount, const rt::Atom& event) {
  // The sum goes through setIntVar, so an amount of 0 on an existing key ends there without an
  // event, and 2147483647 plus 1 is stored as -2147483648.
  if (key.isNull()) return;
  // Integer arithmetic wraps, as the game's scripts expect.
  setIntVar(map, key, static_cast<int32_t>(static_cast<uint32_t>(map.get(key)) + static_cast<uint32_t>(amount)),
            event);
}

void State::setVar(const String& name, int32_t value) { setIntVar(*vars, name, value, kUpdateVar); }
void State::addVar(const String& name, int32_t amount) { addIntVar(*vars, name, amount, kUpdateVar); }
void State::setTmpVar(const String& name, int32_t value) { setIntVar(*tmpVars, name, value, kUpdateTmpVar); }
void State::addTmpVar(const String& name, int32_t amount) { addIntVar(*tmpVars, name, amount, kUpdateTmpVar); }

// The total is submitted after the map has changed, and also when the value was the same as
// before.
void State::setDigCount(const String& key, int32_t value) {
  setIntVar(*tiles, key, value, kUpdateTile);
  updateTilesMined();
}

void State::addDigCount(const String& key, int32_t amount) {
  addIntVar(*tiles, key, amount, kUpdateTile);
  updateTilesMined();
}

void State::setKillCount(const String& key, int32_t value) {
  setIntVar(*enemies, key, value, kUpdateEnemy);
  updateEnemiesKilled();
}

void State::addKillCount(const String& key, int32_t amount) {
  addIntVar(*enemies, key, amount, kUpdateEnemy);
  updateEnemiesKilled();
}

void State::updateTilesMined() {
  // Summed afresh from the map on each call, so there is no separate total that could drift from
  // the entries; the cost grows with the number of tile keys.
  int32_t sum = 0;
  for (const auto& e : *tiles) sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(e.value));
  submit("tiles_mined", sum);
}

void State::updateEnemiesKilled() {
  int32_t sum = 0;
  for (const auto& e : *enemies)
    sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(e.value));
  submit("enemies_killed", sum);
}

// --- flags, achievements, texts -------------------------------------------

void State::setFlag(const String& name, bool value) {
  if (name.isNull() || flags->exists(name) == value) return;
  if (value) flags->set(name, true);
  else flags->remove(name);
  dispatchObject(kUpdateFlag, Dynamic(name));
  fireStateUpdated();
}

void State::setAchievement(const String& name, bool value) {
  // Touches only this player's record; the achievement service is not told from here.
  if (name.isNull() || achievements->exists(name) == value) return;
  if (value) achievements->set(name, true);
  else achievements->remove(name);
  dispatchObject(kUpdateAchievement, Dynamic(name));
  fireStateUpdated();
}

void State::setString(const String& key, const String& value) {
  if (key.isNull()) return;
  // Cut before comparing, so that the comparison is with the form that gets stored: setting the
  // same overlong text twice fires only once.
  String v = fitString(value, "Text value");
  const String* old = strings->find(key);
  String was = old ? *old : String();
  // Two nulls are equal, and null differs from an empty text. Setting null on a missing key
  // therefore stops here and adds no entry.
  if (was.isNull() == v.isNull() && (v.isNull() || was.view() == v.view())) return;
  strings->set(key, v);
  dispatchObject(kUpdateString, Dynamic(key));
  fireStateUpdated();
}

// --- quests --------------------------------------------------------------

Ref<npc::Quest> State::setQuest(const Ref<npc::Quest>& quest, bool complete) {
  // Updates questMap and takes the quest out of its old list, but does not put it into the new
  // one: each caller does that, at the end it needs. Null means there was nothing to move, either
  // because there is no quest or because it is already in the wanted state.
  if (!quest) return nullptr;
  if (const bool* held = questMap->find(quest->id)) {
    if (*held == complete) return nullptr;
    if (*held) completeQuests->remove(Dynamic(quest));
    else quests->remove(quest);
  }
  questMap->set(quest->id, complete);
  return quest;
}

bool State::addQuest(const Ref<npc::Quest>& quest) {
  if (!quest || quest->id.isNull()) return false;
  const bool* held = questMap->find(quest->id);
  // Already active is refused, while a completed quest passes and is moved back to active by
  // setQuest.
  if (held && !*held) return false;
  // The record stores the number of active quests in one byte, so the limit is enforced when
  // adding rather than found out when saving.
  if (quests->length() >= kMaxQuests) {
    RT_TRACE(Dynamic(String("Warning: quest ") + quest->id + " refused: a player holds at most 255 active quests"));
    return false;
  }
  Ref<npc::Quest> q = setQuest(quest, false);
  if (!q) return false;
  quests->push(q);
  dispatchObject(kAddQuest, Dynamic(q));
  return true;
}

void State::removeQuest(const String& id) {
  const bool* held = id.isNull() ? nullptr : questMap->find(id);
  if (!held) return;
  const bool complete = *held;
  // The quest as now registered, used only as event data; it need not be the object taken out of
  // the list below.
  Ref<npc::Quest> quest = npc::Quest::get(id);
  // Take out whatever entry carries the id, so the lists stay in step with
  // questMap even when the registry's definition was replaced meanwhile.
  if (complete) {
    for (int32_t i = 0; i < completeQuests->length(); ++i) {
      auto q = completeQuests->at(i).as<npc::Quest>();
      if (q && q->id.view() == id.view()) {
        completeQuests->remove(Dynamic(q));
        break;
      }
    }
  } else {
    auto& v = quests->items();
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] && v[i]->id.view() == id.view()) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
  questMap->remove(id);
  // Two events follow a removal: add_quest with null data, then rem_quest with the quest.
  // Listeners of add_quest must therefore accept null.
  dispatchObject(kAddQuest, Dynamic());
  dispatchObject(kRemQuest, Dynamic(quest));
}

void State::removeQuestsByGiver(const String& giver) {
  // The ids are collected first because removeQuest erases from the very list being walked. Only
  // active quests are looked at, and a null giver matches the quests that have none.
  std::vector<String> ids;
  for (const auto& q : quests->items())
    if (q && q->giver.isNull() == giver.isNull() && q->giver.view() == giver.view()) ids.push_back(q->id);
  for (const auto& id : ids) removeQuest(id);
}

bool State::canCompleteQuest(const Ref<rt::Object>& player, const String& id,
                             const Ref<item::BaseInventory>& inventory) {
  // Only an active quest qualifies: an unknown id has no entry and a completed one holds true. The
  // check changes nothing, so it can be called freely before completeQuest.
  const bool* held = id.isNull() ? nullptr : questMap->find(id);
  if (!held || *held || !player) return false;
  Ref<npc::Quest> quest = npc::Quest::get(id);
  if (!quest || quest->broken) return false;
  Ref<item::Storage> coins = coinsOf(player);
  // A player without coin storage counts as having 0, which is still enough for a quest that asks
  // for no coins.
  if ((coins ? coins->getValue() : 0) < quest->coins) return false;
  for (const auto& r : quest->requires_->items())
    if (r && !r->isMet(player, inventory)) return false;
  return true;
}

// The mode selects the halves to run: 0 takes the cost and gives the reward, 1 only takes the cost
// and marks the quest complete, 2 only gives the reward, 3 reopens a completed quest. consume
// decides whether coins and items are involved, giveExp only whether experience is given. All
// refusals come before the first change, so a false result leaves the state as it was.
bool State::completeQuest(const Ref<rt::Object>& player, const Ref<npc::Quest>& quest, bool consume,
                          const Ref<item::BaseInventory>& inventory, int32_t mode, bool giveExp) {
  if (!quest) return false;
  // An unknown mode is treated as the full completion.
  if (mode < 0 || mode > 3) mode = 0;
  Ref<item::BaseInventory> inv = inventory ? inventory : inventoryOf(player);

  if (mode == 3) {
    // Only a completed quest can be reopened; an active one holds false and an unknown one has no
    // entry.
    if (!questMap->get(quest->id) || !questMap->exists(quest->id)) return false;
    if (consume && !player) return false;
    if (quests->length() >= kMaxQuests) {
      RT_TRACE(Dynamic(String("Warning: quest ") + quest->id + " not reopened: a player holds at most 255 active quests"));
      return false;
    }
    Ref<npc::Quest> q = setQuest(quest, false);
    if (!q) return false;
    quests->push(q);
    // The refund mirrors the payment of a normal completion: the coins are added back and the
    // score is submitted only when addValue reports success.
    if (consume) {
      if (Ref<item::Storage> coins = coinsOf(player); coins && coins->addValue(quest->coins))
        submit("coins", coins->getValue());
      for (const auto& r : quest->requires_->items()) {
        // Only item requirements are given back, and those whose items stay with the player are
        // left out, since returning them would hand out extra items.
        if (!r || r->type.view() != "item" || r->keepsItems()) continue;
        Ref<item::ItemInfo> info = item::ItemInfo::get(r->id);
        if (info && inv) inv->addItems(info, r->count);
      }
    }
    // Reopening ends here: experience and achievement from the earlier completion are not taken
    // back.
    return true;
  }

  // Paying and rewarding need the player: without one nothing changes.
  if ((mode != 2 && consume) || (mode != 1 && giveExp)) {
    if (!player) return false;
  }
  if (mode != 2) {
    // Checked before anything moves, because the payment below does not test again whether the
    // player can afford it.
    if (consume && !canCompleteQuest(player, quest->id, inventory)) return false;
    // Needed for consume == false, where canCompleteQuest is not run and nothing else has made
    // sure that the quest is active.
    const bool* held = questMap->find(quest->id);
    if (!held || *held) return false;
    Ref<npc::Quest> q = setQuest(quest, true);
    if (!q) return false;
    // Newest first: write relies on this order when it keeps only the first 255.
    completeQuests->unshift(Dynamic(q));
    if (consume) {
      if (Ref<item::Storage> coins = coinsOf(player); coins && coins->addValue(-quest->coins))
        submit("coins", coins->getValue());
      for (const auto& r : quest->requires_->items())
        if (r) r->useResources(inv);
    }
  }
  // Mode 2 arrives here without any look at questMap, so the caller decides when the reward is
  // due. Achievement and event do not depend on giveExp.
  if (mode != 1) {
    if (giveExp) addExp(player, quest->exp);
    if (!quest->achievement.isNull())
      if (auto a = achievementsService()) a->gainAchievement(quest->achievement, false);
    dispatchObject(kCompleteQuest, Dynamic(quest));
  }
  return true;
}

// --- recipes and contacts ------------------------------------------------

bool State::addRecipe(const String& key, const Ref<item::Recipe>& recipe) {
  if (key.isNull()) return false;
  Ref<RecipeList> list = recipes->get(key);
  // A recipe appears at most once under a key, though it may appear under several keys.
  if (list && list->contains(recipe)) return false;
  if (!list) {
    list = rt::make<RecipeList>();
    recipes->set(key, list);
  }
  list->push(recipe);
  dispatchObject(kAddRecipe, Dynamic(rt::make<Pair>(Dynamic(key), Dynamic(recipe))));
  return true;
}

bool State::setFirstRecipe(const String& key, const Ref<item::Recipe>& recipe) {
  Ref<RecipeList> list = key.isNull() ? nullptr : recipes->get(key);
  // Removing first doubles as the test that the recipe is known under this key. The insert then
  // puts it in front: A, B, C with C chosen becomes C, A, B.
  if (!list || !list->remove(recipe)) return false;
  list->insert(0, recipe);
  dispatchObject(kFirstRecipe, Dynamic(rt::make<Pair>(Dynamic(key), Dynamic(recipe))));
  return true;
}

void State::setContact(const String& name, const String& value, bool silent) {
  if (Ref<Pair> pair = getContact(name)) {
    // The pair is changed in place, so it keeps its position in the list. A known contact only
    // gets the event, never the sound or popup.
    pair->second = Dynamic(value);
    dispatchObject(kUpdateContact, Dynamic(pair));
    return;
  }
  auto pair = rt::make<Pair>(Dynamic(name), Dynamic(value));
  contacts->push(pair);
  dispatchObject(kUpdateContact, Dynamic(pair));
  // Only a contact with an object definition is announced to the user, since the popup needs its
  // display name; the contact itself is stored either way.
  Ref<world::ObjectInfo> info = objectInfo(name, true);
  if (!info || silent) return;
  auto params = rt::make<rt::StringMap<Dynamic>>();
  params->set("{npc}", Dynamic(info->getDisplay()));
  String file = orvexfl::adv::sound::Sound::getFile("item");
  if (!file.isNull()) orvexfl::adv::sound::SoundManager::playSFX(file, false, orvexfl::adv::sound::Sound::getVolume("item"));
  auto text = rt::make<orvex::common::mutables::MutableTemplateStatic>(
      orvex::common::Lang::getText("common", "add_contact"), params);
  rt::make<orvexfl::ui::Popup>(128, 52, 0, text);
}

void State::removeContact(const String& name) {
  Ref<Pair> pair = getContact(name);
  if (!pair) return;
  contacts->remove(pair);
  // The removed pair is not reused as data: a new one with the name and a null value tells
  // listeners that the contact is gone.
  dispatchObject(kUpdateContact, Dynamic(rt::make<Pair>(Dynamic(name), Dynamic())));
}

// --- record --------------------------------------------------------------

void State::write(const Ref<rt::io::Output>& output) {
  // The order of sections is the format: active quests, completed quests, flags, achievements,
  // variables, texts, tiles, enemies, contacts, recipes. The read functions consume them in the
  // same order, so a change here needs its counterpart there under a new version. tmpVars is left
  // out and does not outlive the session.
  rt::io::Output& out = *output;
  int32_t active = quests->length();
  if (active > kMaxQuests) {
    RT_TRACE(Dynamic(String("Warning: only the first 255 of ") + String(std::to_string(active)) +
                     " active quests are written"));
    active = kMaxQuests;
  }
  // This count must equal the number of ids that follow, which is why active is limited before it
  // is written.
  out.writeByte(active);
  for (int32_t i = 0; i < active; ++i) writeString(out, quests->get(i)->id, "Quest id");
  int32_t done = completeQuests->length();
  if (done > kMaxQuests) {
    RT_TRACE(Dynamic(String("Warning: only the 255 most recent of ") + String(std::to_string(done)) +
                     " completed quests are written"));
    // The list starts with the newest, so the limit drops the oldest completions.
    done = kMaxQuests;
  }
  out.writeByte(done);
  for (int32_t i = 0; i < done; ++i) {
    auto q = completeQuests->at(i).as<npc::Quest>();
    // An entry that is no Quest still writes a string, because the count above has promised one
    // for each position.
    writeString(out, q ? q->id : String(""), "Quest id");
  }
  // A key cut to fit must not become the terminator: keys are never null.
  auto keyList = [&](const rt::StringMap<bool>& m, const char* what) {
    for (const auto& e : m) writeString(out, e.key, what);
    writeEnd(out);
  };
  keyList(*flags, "Flag name");
  keyList(*achievements, "Achievement name");
  // Each entry is a key followed by a 32-bit value; the terminator comes where the next key would
  // start, never between key and value.
  auto intList = [&](const rt::StringMap<int32_t>& m, const char* what) {
    for (const auto& e : m) {
      writeString(out, e.key, what);
      out.writeInt32(e.value);
    }
    writeEnd(out);
  };
  intList(*vars, "Variable name");
  for (const auto& e : *strings) {
    writeString(out, e.key, "Text key");
    writeString(out, e.value, "Text value");
  }
  writeEnd(out);
  intList(*tiles, "Tile key");
  intList(*enemies, "Enemy key");
  for (const auto& c : contacts->items()) {
    // A null name is skipped, as the reader takes a null string for the end of the list.
    if (!c || c->first.isNull()) continue;
    writeString(out, c->first.toStringOrNull(), "Contact name");
    writeString(out, c->second.toStringOrNull(), "Contact value");
  }
  writeEnd(out);
  // A list within a list: each key is followed by its recipe ids and a terminator of its own,
  // written even when there are no ids, and one more terminator closes the whole section.
  for (const auto& e : *recipes) {
    writeString(out, e.key, "Recipe key");
    if (e.value)
      for (const auto& r : e.value->items())
        if (r && !r->id.isNull()) writeString(out, r->id, "Recipe id");
    writeEnd(out);
  }
  writeEnd(out);
}

// The four steps must run in this order, as each starts where the one before stopped in the
// stream. grant decides whether achievements found in the record are also passed on to the
// achievement service.
void State::read(const Ref<rt::io::Input>& in, int32_t version, bool grant) {
  readQuests(in, version, grant);
  readVars(in, version, grant);
  readContacts(in, version, grant);
  readRecipes(in, version, grant);
}

void State::grantFromRecord(const String& name, bool grant) {
  if (name.isNull()) return;
  // Noted for this player in any case; only the service call depends on grant, so reading another
  // player's record can leave the service untouched.
  achievements->set(name, true);
  if (grant)
    if (auto a = achievementsService()) a->gainAchievement(name, true);
}

void State::readQuests(const Ref<rt::io::Input>& input, int32_t, bool grant) {
  rt::io::Input& in = *input;
  // The lists and questMap are emptied together: an entry left in questMap would make addQuest or
  // setQuest take a quest from the record as already held.
  quests->items().clear();
  completeQuests->clear();
  questMap = rt::make<rt::StringMap<bool>>();
  int32_t n = in.readByte();
  // Quest definitions must be loaded by now. An id that finds none is skipped by addQuest, and
  // each quest that is added fires add_quest, unlike the completed ones below.
  for (int32_t i = 0; i < n; ++i) addQuest(npc::Quest::get(in.readStr()));
  int32_t m = in.readByte();
  for (int32_t i = 0; i < m; ++i) {
    // Null for an unknown id and for one listed twice, so each completed quest enters the list
    // once. An id also read as active is moved to completed.
    Ref<npc::Quest> q = setQuest(npc::Quest::get(in.readStr()), true);
    if (!q) continue;
    // Appended, not put in front as in completeQuest, because the record already runs from newest
    // to oldest.
    completeQuests->push(Dynamic(q));
    if (!q->achievement.isNull()) grantFromRecord(q->achievement, grant);
  }
}

void State::readVars(const Ref<rt::io::Input>& input, int32_t version, bool grant) {
  rt::io::Input& in = *input;
  // Each version test marks when a section entered the record; reading one that is absent would
  // shift everything after it. A version 70 record has flags, variables, texts, tiles and enemies,
  // but no achievements. Entries are added straight to the maps, on top of what they hold and
  // without events.
  if (version >= 15)
    for (String s = in.readStr(); !s.isNull(); s = in.readStr()) flags->set(s, true);
  if (version >= 73) {
    for (String s = in.readStr(); !s.isNull(); s = in.readStr()) grantFromRecord(s, grant);
  } else if (grant) {
    // Records of that age keep no achievements: the local player's own save
    // takes those held on this machine.
    if (auto a = achievementsService(); a && a->map)
      for (const auto& e : *a->map) achievements->set(e.key, true);
  }
  if (version >= 16)
    for (String s = in.readStr(); !s.isNull(); s = in.readStr()) vars->set(s, in.readInt32());
  // Key and value alternate, and only a null in the key's place ends the loop.
  if (version >= 68)
    for (String s = in.readStr(); !s.isNull(); s = in.readStr()) strings->set(s, in.readStr());
  if (version >= 38) {
    for (String s = in.readStr(); !s.isNull(); s = in.readStr()) tiles->set(s, in.readInt32());
    for (String s = in.readStr(); !s.isNull(); s = in.readStr()) {
      int32_t count = in.readInt32();
      enemies->set(s, count);
      // Both parts of the entry are consumed before this point, so skipping to the next one keeps
      // the stream aligned. A count of 0 or less earns no achievement.
      if (count <= 0) continue;
      // The silent lookup, so an enemy in the save that has no definition keeps its count without
      // a report.
      Ref<world::ObjectInfo> info = objectInfo(s, false);
      if (info.isNull()) continue;
      String kill = objectAttr(info, "kill_achievement");
      if (!kill.isNull()) grantFromRecord(kill, grant);
    }
  }
}

void State::readContacts(const Ref<rt::io::Input>& input, int32_t version, bool) {
  if (version < 60) return;
  rt::io::Input& in = *input;
  for (String s = in.readStr(); !s.isNull(); s = in.readStr()) {
    String value = in.readStr();
    // Pushed directly rather than through setContact, which would dispatch an event and show a
    // popup for each contact while loading.
    contacts->push(rt::make<Pair>(Dynamic(s), Dynamic(value)));
  }
}

void State::readRecipes(const Ref<rt::io::Input>& input, int32_t, bool) {
  rt::io::Input& in = *input;
  // A fresh map, so recipes held before the load do not survive it.
  recipes = rt::make<rt::StringMap<Ref<RecipeList>>>();
  for (String key = in.readStr(); !key.isNull(); key = in.readStr()) {
    auto list = rt::make<RecipeList>();
    recipes->set(key, list);
    // Unknown and repeated recipes are dropped, but the ids are still read up to the inner
    // terminator. A key left with no recipe keeps its empty list.
    for (String id = in.readStr(); !id.isNull(); id = in.readStr())
      if (Ref<item::Recipe> r = item::Recipe::get(id); r && !list->contains(r)) list->push(r);
  }
}

}  // namespace mining

RT_REGISTER(mining::State, "com.tamsinvoll.mining.State", rt::EventDispatcher)
void mining::State::__reflect(rt::ClassBuilder<State>& b) {
  // The opt values let scripts leave out trailing arguments: completeQuest with only player and
  // quest runs with consume true, no inventory, mode 0 and giveExp true, and the read methods
  // default to grant false. The containers are exposed as plain fields, so a script that writes to
  // them directly gets no events.
  b.ctor<>()
      .field("quests", &State::quests)
      .field("completeQuests", &State::completeQuests)
      .field("questMap", &State::questMap)
      .field("flags", &State::flags)
      .field("achievements", &State::achievements)
      .field("vars", &State::vars)
      .field("tmpVars", &State::tmpVars)
      .field("tiles", &State::tiles)
      .field("enemies", &State::enemies)
      .field("contacts", &State::contacts)
      .field("strings", &State::strings)
      .field("recipes", &State::recipes)
      .staticField("ADD_QUEST", &State::ADD_QUEST)
      .staticField("REM_QUEST", &State::REM_QUEST)
      .staticField("COMPLETE_QUEST", &State::COMPLETE_QUEST)
      .staticField("STATE_CHANGED", &State::STATE_CHANGED)
      .staticField("UPDATE_FLAG", &State::UPDATE_FLAG)
      .staticField("UPDATE_VAR", &State::UPDATE_VAR)
      .staticField("UPDATE_TILE", &State::UPDATE_TILE)
      .staticField("UPDATE_ENEMY", &State::UPDATE_ENEMY)
      .staticField("UPDATE_STRING", &State::UPDATE_STRING)
      .staticField("UPDATE_ACHIEVEMENT", &State::UPDATE_ACHIEVEMENT)
      .staticField("UPDATE_CONTACT", &State::UPDATE_CONTACT)
      .staticField("ADD_RECIPE", &State::ADD_RECIPE)
      .staticField("FIRST_RECIPE", &State::FIRST_RECIPE)
      .staticField("UPDATE_TMP_VAR", &State::UPDATE_TMP_VAR)
      .method("hasQuest", &State::hasQuest)
      .method("questComplete", &State::questComplete)
      .method("getQuests", &State::getQuests)
      .method("getCompleteQuests", &State::getCompleteQuests)
      .method("getQuestCount", &State::getQuestCount)
      .method("canCompleteQuest", &State::canCompleteQuest)
      .method("getRecipes", &State::getRecipes)
      .method("hasRecipe", &State::hasRecipe)
      .method("getContact", &State::getContact)
      .method("hasContact", &State::hasContact)
      .method("getFlag", &State::getFlag)
      .method("getAchievement", &State::getAchievement)
      .method("hasVar", &State::hasVar)
      .method("hasTmpVar", &State::hasTmpVar)
      .method("hasString", &State::hasString)
      .method("getVar", &State::getVar)
      .method("getTmpVar", &State::getTmpVar)
      .method("getDigCount", &State::getDigCount)
      .method("getKillCount", &State::getKillCount)
      .method("getString", &State::getString)
      .staticMethod("_getVar", &State::_getVar)
      .method("_setVar", &State::_setVar)
      .method("_addVar", &State::_addVar)
      .method("setVar", &State::setVar)
      .method("addVar", &State::addVar)
      .method("setTmpVar", &State::setTmpVar)
      .method("addTmpVar", &State::addTmpVar)
      .method("setDigCount", &State::setDigCount)
      .method("addDigCount", &State::addDigCount)
      .method("setKillCount", &State::setKillCount)
      .method("addKillCount", &State::addKillCount)
      .method("updateTilesMined", &State::updateTilesMined)
      .method("updateEnemiesKilled", &State::updateEnemiesKilled)
      .method("setFlag", &State::setFlag)
      .method("setAchievement", &State::setAchievement)
      .method("setString", &State::setString)
      .method("fireStateUpdated", &State::fireStateUpdated)
      .method("setQuest", &State::setQuest)
      .method("addQuest", &State::addQuest)
      .method("removeQuest", &State::removeQuest)
      .method("removeQuestsByGiver", &State::removeQuestsByGiver)
      .method("completeQuest", &State::completeQuest, rt::opt(true), rt::opt(nullptr), rt::opt(0), rt::opt(true))
      .method("addRecipe", &State::addRecipe)
      .method("setFirstRecipe", &State::setFirstRecipe)
      .method("setContact", &State::setContact, rt::opt(false))
      .method("removeContact", &State::removeContact)
      .method("write", &State::write)
      .method("read", &State::read, rt::opt(false))
      .method("readQuests", &State::readQuests, rt::opt(false))
      .method("readVars", &State::readVars, rt::opt(false))
      .method("readContacts", &State::readContacts, rt::opt(false))
      .method("readRecipes", &State::readRecipes, rt::opt(false));
}
