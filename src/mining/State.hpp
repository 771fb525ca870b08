#pragma once
// What one player has done in the world: quests taken and completed, flags,
// achievements, kept and temporary script variables, named texts, the
// tiles-mined and enemies-killed counters, contacts met and recipes learned.
//
// Every change others must see is announced on the state itself: an
// ObjectEvent named after the change carrying the changed key or object, and
// for value changes a following plain "state_changed" event (bubbling,
// cancelable). Setting a value to what it already holds fires nothing. The
// record readers store values directly and fire nothing, except the active
// quest reader, which adds quests through addQuest.
//
// Record (little-endian; a string is a u16 byte length and UTF-8, 0xFFFF for
// null; a list of entries ends with a u16 0xFFFF):
//   u8 active count, active ids; u8 completed count, completed ids (most
//   recent first); flags; achievements; (name, i32) vars; (key, string)
//   strings; (key, i32) tiles; (key, i32) enemies; (name, string) contacts;
//   (key, ids..., end) recipes, end.
// What the record cannot hold is refused or clamped by the model with a
// warning, so a write never stops halfway and never writes bytes its reader
// rejects: at most 255 active quests (addQuest refuses a 256th), only the 255
// most recent completed quests are written, strings longer than 65,534 bytes
// are cut at a character boundary when written.
//
// Granting: the readers take a grant flag. Only the local player's own save is
// read with grant = true; then the achievements found in the record (and, for
// records older than the achievement list, those held on this machine) are
// passed to the game's achievements service. Join data, slot headers and
// checks read with grant = false: the state's own map is filled, nothing is
// granted on the machine.
//
// The player arguments are the game's Player objects; they are reached by
// name (storage "coins", addExp, inventory) so the state does not depend on
// the player class.

#include <cstdint>

#include "orvex/common/Dequeue.hpp"
#include "orvex/common/Pair.hpp"
#include "runtime/Array.hpp"
#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

#include "mining/item/BaseInventory.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/item/Recipe.hpp"

namespace mining {

class State : public rt::EventDispatcher {
 public:
  RT_CLASS(State)

  using QuestList = rt::Array<rt::Ref<npc::Quest>>;
  using RecipeList = rt::Array<rt::Ref<item::Recipe>>;

  State();
  explicit State(rt::EmptyTag);

  // Active quests, in the order they were added.
  rt::Ref<QuestList> quests;
  // Completed quests, most recent at the front.
  rt::Ref<orvex::common::Dequeue> completeQuests;
  // Every quest held: false = active, true = completed.
  rt::Ref<rt::StringMap<bool>> questMap;
  rt::Ref<rt::StringMap<bool>> flags;
  rt::Ref<rt::StringMap<bool>> achievements;
  rt::Ref<rt::StringMap<int32_t>> vars;
  rt::Ref<rt::StringMap<int32_t>> tmpVars;
  rt::Ref<rt::StringMap<int32_t>> tiles;
  rt::Ref<rt::StringMap<int32_t>> enemies;
  // Pairs (object definition id, text or null).
  rt::Ref<rt::Array<rt::Ref<orvex::common::Pair>>> contacts;
  rt::Ref<rt::StringMap<rt::String>> strings;
  // Key -> list of recipes, each at most once.
  rt::Ref<rt::StringMap<rt::Ref<RecipeList>>> recipes;

  // Event names (also reflected statics).
  static rt::String ADD_QUEST;
  static rt::String REM_QUEST;
  static rt::String COMPLETE_QUEST;
  static rt::String STATE_CHANGED;
  static rt::String UPDATE_FLAG;
  static rt::String UPDATE_VAR;
  static rt::String UPDATE_TILE;
  static rt::String UPDATE_ENEMY;
  static rt::String UPDATE_STRING;
  static rt::String UPDATE_ACHIEVEMENT;
  static rt::String UPDATE_CONTACT;
  static rt::String ADD_RECIPE;
  static rt::String FIRST_RECIPE;
  static rt::String UPDATE_TMP_VAR;

  // Record limits.
  static constexpr int32_t kMaxQuests = 255;
  static constexpr int32_t kMaxStringBytes = 65534;
  // The save version the writer produces.
  static constexpr int32_t kRecordVersion = 81;

  // --- queries ---
  bool hasQuest(const rt::String& id) const;
  bool questComplete(const rt::String& id) const;
  rt::Ref<rt::Object> getQuests();
  rt::Ref<rt::Object> getCompleteQuests();
  int32_t getQuestCount(bool includeComplete);
  // An active quest, not broken, whose coins the player has and whose
  // requirements are all met.
  bool canCompleteQuest(const rt::Ref<rt::Object>& player, const rt::String& id,
                        const rt::Ref<item::BaseInventory>& inventory);
  rt::Ref<rt::Object> getRecipes(const rt::String& key);
  bool hasRecipe(const rt::String& key, const rt::Ref<item::Recipe>& recipe);
  rt::Ref<orvex::common::Pair> getContact(const rt::String& name);
  bool hasContact(const rt::String& name);
  bool getFlag(const rt::String& name) const;
  bool getAchievement(const rt::String& name) const;
  bool hasVar(const rt::String& name) const;
  bool hasTmpVar(const rt::String& name) const;
  bool hasString(const rt::String& key) const;
  int32_t getVar(const rt::String& name) const;
  int32_t getTmpVar(const rt::String& name) const;
  int32_t getDigCount(const rt::String& key) const;
  int32_t getKillCount(const rt::String& key) const;
  rt::String getString(const rt::String& key) const;
  // The stored integer of any numeric map, 0 when absent.
  static int32_t _getVar(const rt::Ref<rt::StringMap<int32_t>>& map, const rt::String& key);

  // --- changes ---
  void setVar(const rt::String& name, int32_t value);
  void addVar(const rt::String& name, int32_t amount);
  void setTmpVar(const rt::String& name, int32_t value);
  void addTmpVar(const rt::String& name, int32_t amount);
  void setDigCount(const rt::String& key, int32_t value);
  void addDigCount(const rt::String& key, int32_t amount);
  void setKillCount(const rt::String& key, int32_t value);
  void addKillCount(const rt::String& key, int32_t amount);
  void updateTilesMined();
  void updateEnemiesKilled();
  void setFlag(const rt::String& name, bool value);
  void setAchievement(const rt::String& name, bool value);
  void setString(const rt::String& key, const rt::String& value);
  // Dispatches "state_changed".
  void fireStateUpdated();
  // The integer setter and adder behind the variables and counters, usable
  // on any of the numeric maps: a change stores the value, dispatches
  // eventName with the key, then "state_changed"; no change, no events.
  void _setVar(const rt::Ref<rt::StringMap<int32_t>>& map, const rt::String& key, int32_t value,
               const rt::String& eventName);
  void _addVar(const rt::Ref<rt::StringMap<int32_t>>& map, const rt::String& key, int32_t amount,
               const rt::String& eventName);

  // Marks the quest active (false) or completed (true) in questMap, taking it
  // out of the collection it was in; adds it to none. Null when nothing
  // changes.
  rt::Ref<npc::Quest> setQuest(const rt::Ref<npc::Quest>& quest, bool complete);
  // False when refused: a null quest, one already active, or a 256th active
  // quest (logged).
  bool addQuest(const rt::Ref<npc::Quest>& quest);
  void removeQuest(const rt::String& id);
  void removeQuestsByGiver(const rt::String& giver);
  // mode: 0 complete, 1 complete without reward and event, 2 reward and
  // event only, 3 undo a completion; other values act as 0. Without a quest,
  // or without a player where the mode pays, refunds or rewards, false and
  // nothing changes.
  bool completeQuest(const rt::Ref<rt::Object>& player, const rt::Ref<npc::Quest>& quest, bool consume = true,
                     const rt::Ref<item::BaseInventory>& inventory = nullptr, int32_t mode = 0,
                     bool giveExp = true);

  bool addRecipe(const rt::String& key, const rt::Ref<item::Recipe>& recipe);
  bool setFirstRecipe(const rt::String& key, const rt::Ref<item::Recipe>& recipe);
  void setContact(const rt::String& name, const rt::String& value, bool silent = false);
  void removeContact(const rt::String& name);

  // --- record ---
  void write(const rt::Ref<rt::io::Output>& out);
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, bool grant = false);
  void readQuests(const rt::Ref<rt::io::Input>& in, int32_t version, bool grant = false);
  void readVars(const rt::Ref<rt::io::Input>& in, int32_t version, bool grant = false);
  void readContacts(const rt::Ref<rt::io::Input>& in, int32_t version, bool grant = false);
  void readRecipes(const rt::Ref<rt::io::Input>& in, int32_t version, bool grant = false);

 private:
  void setIntVar(rt::StringMap<int32_t>& map, const rt::String& key, int32_t value, const rt::Atom& event);
  void addIntVar(rt::StringMap<int32_t>& map, const rt::String& key, int32_t amount, const rt::Atom& event);
  void dispatchObject(const rt::Atom& type, rt::Dynamic data);
  void grantFromRecord(const rt::String& name, bool grant);
};

}  // namespace mining
