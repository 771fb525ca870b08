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
};

}  // namespace mining::npc
