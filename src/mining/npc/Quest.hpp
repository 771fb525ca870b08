#pragma once
// A quest definition: who gives it, what it asks for (its requirements and a
// coin cost), what it rewards (experience, an achievement). Definitions live
// in a static registry keyed by id, filled by the "quest" data loader.
//
// Interim: only the members the game state and its record use; the quest
// window, triggers and event commands come with the event-command layer.

#include <cstdint>

#include "mining/npc/Requirement.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::npc {

class Quest : public rt::Object {
 public:
  RT_CLASS(Quest)

  Quest() : requires_(rt::make<rt::Array<rt::Ref<Requirement>>>()) {}
  // Reads "id", "giver", "achievement", "coins", "exp" and the "require"
  // child elements of a definition element.
  explicit Quest(const rt::Ref<rt::Xml>& xml);

  rt::String id;
  rt::String giver;
  rt::String achievement;
  rt::Ref<rt::Array<rt::Ref<Requirement>>> requires_;
  int32_t coins = 0;
  int32_t exp = 0;
  rt::Ref<rt::Xml> xml;

  // Registry by id; null until first use.
  static rt::Ref<rt::StringMap<rt::Ref<Quest>>> quests;

  // The quest of that id; a non-empty id the registry lacks logs
  // "No Quest found: " + id and gives null.
  static rt::Ref<Quest> get(const rt::String& id);
  // Registers a definition ("Overwrite Quest: " + id when the id is taken;
  // the later one is kept) and returns it.
  static rt::Ref<Quest> loadQuest(const rt::Ref<rt::Xml>& xml);
  static void add(const rt::Ref<Quest>& quest);
  static void reset();

  // The quest's "canComplete" script: the player's automatic completion
  // runs it once the requirements are met.
  // Whether the definition has "canComplete" elements.
  bool hasCanCompleteEvent() const;
  // Runs them for the player as one event script with the local-change flag
  // raised; onComplete when the script ends (at once without a script, or
  // for a player other than the local one).
  void runCanCompleteEvent(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Function>& onComplete);
};

}  // namespace mining::npc
