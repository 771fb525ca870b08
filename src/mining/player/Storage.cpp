/*
 * Keeps a player's named storages, coins, quests and counters, and the static preferences that all
 * players share. Storages are made the first time they are asked for and announced with an event,
 * while quests, flags, variables, contacts and counts are passed on to the state object.
 * Preference setters go through one helper that changes the static first and the settings store
 * second. Kill counts and can-complete quest events finish in callbacks, so their last step
 * belongs to the event and not to the calling method.
 */
#include "mining/Player.hpp"

#include "mining/Main.hpp"
#include "mining/player/Internal.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Storage.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/seam/Hud.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/String.hpp"

#include <initializer_list>
#include <vector>

namespace mining {

namespace player_detail {

// Null while no app is running or when its player is not a Player, so callers test the result
// before using it.
rt::Ref<Player> localPlayer() {
  rt::Ref<Main> app = Main::running();
  return app ? rt::as<Player>(app->player) : nullptr;
}

}  // namespace player_detail

using player_detail::progXml;
using player_detail::localPlayer;

namespace {
const rt::Atom kCanComplete("canComplete");

// Writes a changed toggle to its static and to the "settings" store.
template <class T>
bool storeToggle(T& field, T value, const char* key) {
  // An equal value leaves the store untouched, and the false result lets setStorehousePriority
  // skip its rebuild.
  if (field == value) return false;
  field = value;
  // Without a settings object the static still changes and the result is still true; the value is
  // just not kept in the store.
  if (const rt::Ref<platform::SharedObject>& settings = orvexfl::adv::AdvApp::settings; settings && settings->data)
    settings->data->set(rt::Atom(key), rt::Dynamic(value));
  return true;
}

}  // namespace

// Looks a storage up and creates it when the name is new, so a mere query through here can add an
// entry and raise ADD_STORAGE. Callers that must not create one ask hasStorage first. A null name
// gives null.
rt::Ref<item::Storage> Player::getStorage(const rt::String& name) {
  if (name.isNull()) return nullptr;
  if (const rt::Ref<item::Storage>* s = storage->find(name)) return *s;
  auto made = rt::make<item::Storage>(name, inventory);
  made->update();
  // Entered in the map before the event goes out, so a listener that asks for the same name finds
  // this storage instead of creating a second one.
  storage->set(name, made);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(ADD_STORAGE, rt::Dynamic(made)));
  return made;
}

bool Player::hasStorage(const rt::String& name) { return !name.isNull() && storage->exists(name); }

// An unknown name counts as 0 and stays unknown, because the hasStorage test keeps getStorage from
// creating it.
int32_t Player::getStorageValue(const rt::String& name) {
  return hasStorage(name) ? getStorage(name)->getValue() : 0;
}

// An amount for a storage the player does not have is refused with false; the storage must have
// been created through getStorage beforehand.
bool Player::addStorage(const rt::String& name, int32_t amount) {
  return hasStorage(name) && getStorage(name)->addValue(amount);
}

bool Player::loseStorage(const rt::String& name, int32_t amount) {
  return hasStorage(name) && getStorage(name)->loseValue(amount);
}

// Unlike getStorageValue, this asks getStorage directly, so the coin storage comes into being on
// first use.
int32_t Player::getCoins() { return getStorage(rt::String("coins"))->getValue(); }

int32_t Player::getMaxCoins() { return getStorage(rt::String("coins"))->getMaxValue(); }

bool Player::addCoins(int32_t amount) {
  rt::Ref<item::Storage> coins = getStorage(rt::String("coins"));
  const bool changed = coins->addValue(amount);
  // Scores are the local player's.
  if (changed && isPlayer(true))
    if (auto a = orvexfl::achievement::Achievements::instance) a->submitScore(rt::String("coins"), coins->getValue());
  return changed;
}

void Player::showCoins() {
  static const rt::Atom kCoins("coins");
  rt::Ref<rt::Object> hud = gui;
  // A HUD of the player's own wins; the vehicle's is used only when the player has none.
  if (!hud && vehicle) hud = vehicle->gui;
  if (!hud) return;
  // The HUD fields are ones scripts may set: a HUD that is not one of ours
  // is read by name.
  auto* face = dynamic_cast<seam::Hud*>(hud.get());
  rt::Ref<platform::display::DisplayObject> counter =
      face ? face->coinsDisplay()
           : rt::ByName::scriptField(rt::Dynamic(hud), kCoins).as<platform::display::DisplayObject>();

  rt::Ref<orvexfl::ContainerSprite> layers = Main::getContainer();
  if (counter && layers) layers->addDisplay(counter, 3);
}

void Player::addQuest(const rt::Ref<npc::Quest>& quest) { state->addQuest(quest); }
void Player::removeQuest(const rt::String& id) { state->removeQuest(id); }
void Player::removeQuestsByGiver(const rt::String& giver) { state->removeQuestsByGiver(giver); }

bool Player::completeQuest(const rt::Ref<npc::Quest>& quest, bool consume, const rt::Ref<item::BaseInventory>& inv,
                           int32_t mode) {
  return state->completeQuest(rt::Ref<Player>(this), quest, consume, inv, mode);
}

bool Player::canCompleteQuest(const rt::String& id, const rt::Ref<item::BaseInventory>& inv) {
  return state->canCompleteQuest(rt::Ref<Player>(this), id, inv);
}

// Checks the quest's own conditions without changing anything. An unknown or broken quest fails.
// The coin price is a minimum: with a price of 50, 49 coins fail and 50 pass. After that each
// requirement must be met, and null entries in the list are skipped.
bool Player::questRequirementsMet(const rt::String& id, const rt::Ref<item::BaseInventory>& inv) {
  rt::Ref<npc::Quest> quest = npc::Quest::get(id);
  if (!quest || quest->broken) return false;
  if (getStorage(rt::String("coins"))->getValue() < quest->coins) return false;
  rt::Ref<Player> self(this);
  for (const auto& r : quest->requires_->items())
    if (r && !r->isMet(self, inv)) return false;
  return true;
}

bool Player::hasQuest(const rt::String& id) { return state->hasQuest(id); }
bool Player::questComplete(const rt::String& id) { return state->questComplete(id); }
rt::Ref<rt::Object> Player::getQuests() { return state->getQuests(); }
rt::Ref<rt::Object> Player::getCompleteQuests() { return state->getCompleteQuests(); }
int32_t Player::getQuestCount(bool includeComplete) { return state->getQuestCount(includeComplete); }

// Works in two passes. The first collects the quests that can be completed now, the second runs
// their events, so an event that adds or removes quests does not disturb the walk over the quest
// list.
void Player::checkQuestComplete(const rt::Dynamic&) {
  if (!area.lock() || !isPlayer(true)) return;
  rt::Ref<Player> self(this);
  std::vector<rt::Ref<npc::Quest>> ready;
  for (const auto& q : state->quests->items()) {
    if (!q || q->id.isNull() || !q->hasCanCompleteEvent()) continue;
    if (firingQuestComplete->exists(q->id)) continue;
    if (!state->canCompleteQuest(self, q->id, nullptr)) continue;
    // Marks the id as firing until the event's callback removes it. Without the mark, a further
    // check made while the event is still running would start the same event again.
    firingQuestComplete->set(q->id, true);
    ready.push_back(q);
  }
  for (const auto& q : ready) {
    const rt::String id = q->id;
    // The callback holds the player and its own copy of the id, so it can run after this method
    // has returned.
    q->runCanCompleteEvent(self, rt::fn([self, id]() { self->firingQuestComplete->remove(id); }));
  }
}

bool Player::getFlag(const rt::String& name) { return state->getFlag(name); }
void Player::setFlag(const rt::String& name, bool value) { state->setFlag(name, value); }
int32_t Player::getVar(const rt::String& name) { return state->getVar(name); }
void Player::setVar(const rt::String& name, int32_t value) { state->setVar(name, value); }
void Player::addVar(const rt::String& name, int32_t amount) { state->addVar(name, amount); }
bool Player::hasVar(const rt::String& name) { return state->hasVar(name); }
int32_t Player::getTmpVar(const rt::String& name) { return state->getTmpVar(name); }
void Player::setTmpVar(const rt::String& name, int32_t value) { state->setTmpVar(name, value); }
void Player::addTmpVar(const rt::String& name, int32_t amount) { state->addTmpVar(name, amount); }
bool Player::hasTmpVar(const rt::String& name) { return state->hasTmpVar(name); }
rt::String Player::getString(const rt::String& name) { return state->getString(name); }
void Player::setString(const rt::String& name, const rt::String& value) { state->setString(name, value); }
bool Player::hasString(const rt::String& name) { return state->hasString(name); }
rt::Ref<orvex::common::Pair> Player::getContact(const rt::String& name) { return state->getContact(name); }
bool Player::hasContact(const rt::String& name) { return state->hasContact(name); }

// True means that the name was usable, not that the stored value changed.
bool Player::setContact(const rt::String& name, const rt::String& value, bool quiet) {
  if (name.isNull()) return false;
  state->setContact(name, value, quiet);
  return true;
}

void Player::removeContact(const rt::String& name) { state->removeContact(name); }

int32_t Player::getDigCount(const rt::String& tile) { return state->getDigCount(tile); }
void Player::setDigCount(const rt::String& tile, int32_t n) { state->setDigCount(tile, n); }
void Player::addDigCount(const rt::String& tile, int32_t n) { state->addDigCount(tile, n); }
int32_t Player::getKillCount(const rt::String& enemy) { return state->getKillCount(enemy); }
void Player::setKillCount(const rt::String& enemy, int32_t n) { state->setKillCount(enemy, n); }

// The count is added in the completion callback, so code run by the "onKill" event still sees the
// old total. The callback holds the state taken at the time of the kill, so the count goes there
// even if the player's state is replaced in the meantime.
void Player::addKillCount(const rt::String& enemy, int32_t count) {
  rt::Ref<State> st = state;
  auto kill = rt::make<rt::Anon>();
  kill->set(rt::Atom("id"), rt::Dynamic(enemy));
  kill->set(rt::Atom("count"), rt::Dynamic(count));
  // Main.runEvent calls the completion at once for another player or a type
  // without "onKill".
  Main::runEvent(rt::String("onKill"), rt::Ref<Player>(this), progXml(info), rt::Dynamic(kill),
                 rt::fn([st, enemy, count]() { st->addKillCount(enemy, count); }), nullptr, nullptr);
}

// The value has three meanings, read in isAutoCollect: negative is off, 0 collects while the load
// fits, and positive is on.
void Player::setAutoCollect(int32_t value) { storeToggle(AUTO_COLLECT, value, "auto_collect"); }
void Player::setBlueprintPlace(bool value) { storeToggle(BLUEPRINT_PLACE, value, "blueprint_place"); }
void Player::setHotkeySwitch(bool value) { storeToggle(HOTKEY_SWITCH, value, "hotkey_switch"); }
void Player::setItemDiscover(bool value) { storeToggle(ITEM_DISCOVER, value, "item_discover"); }
void Player::setMoveAll(bool value) { storeToggle(MOVE_ALL, value, "move_all"); }
void Player::setTalkQuest(bool value) { storeToggle(TALK_QUEST, value, "talk_quest"); }
void Player::setWarnToss(bool value) { storeToggle(WARN_TOSS, value, "warn_toss"); }

void Player::setStorehousePriority(bool value) {
  if (!storeToggle(STOREHOUSE_PRIORITY, value, "storehouse_priority")) return;
  if (rt::Ref<Player> p = localPlayer()) {
    // Cleared first because updateStorehouse returns early when the storehouse it finds is the
    // current one, and the new order would then not be applied.
    p->currentStorehouse = nullptr;
    p->updateStorehouse();
  }
}

// Answers for the local player, whichever player it is called on.
bool Player::isAutoCollect(int32_t extraWeight) {
  rt::Ref<Player> p = localPlayer();
  // With no local player, or one in a vehicle, weight is not looked at and the setting 0 counts as
  // on.
  if (!p || p->vehicle || AUTO_COLLECT < 0) return AUTO_COLLECT >= 0;
  if (AUTO_COLLECT > 0) return true;
  p->weightCheck(extraWeight);
  // This is the overload, not the free space. With a weight of 90 and a capacity of 100, an extra
  // 10 gives 0 and is collected, while an extra 15 gives 5 and is not.
  const double room = p->inventory->getWeight() + extraWeight - p->capacity->get().toFloat();
  return room <= 0;
}

}  // namespace mining
