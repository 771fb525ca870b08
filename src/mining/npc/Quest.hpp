#pragma once
// A quest as the game data declares it: who gives it ("giver"), what it
// requires (its requirement children in document order, then those of the
// recipe named by "recipe", shared with the recipe), what it pays ("coins",
// "exp", "achievement") and an optional "canComplete" script that runs once
// the quest can be completed. Definitions live in one static registry by id,
// filled while the data loads; the player's progress is the game state's.
//
// Texts: "name" and "desc" are text references; without one the language
// tables' text of the id (sections "quests", "quest.description"), else the
// quest named by "extends" answers, following the chain once around (a
// quest met again ends it).
//
// A quest whose requirements did not all read (a requirement element of a
// known kind naming nothing registered, or a "recipe" naming no recipe) is
// logged as broken when it is built and can never be completed.

#include <cstdint>

#include "mining/npc/Requirement.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::npc {

class Quest : public rt::Object {
 public:
  RT_CLASS(Quest)

  Quest() : requires_(rt::make<rt::Array<rt::Ref<Requirement>>>()) {}
  explicit Quest(const rt::Ref<orvexfl::IXml>& xml);
  // The element alone, with no data folder.
  explicit Quest(const rt::Ref<rt::Xml>& xml);

  // Fields in their script-visible order.
  rt::String id;
  rt::String giver;
  rt::String achievement;
  rt::Ref<rt::Array<rt::Ref<Requirement>>> requires_;  // "requires" (a C++ keyword)
  int32_t coins = 0;
  int32_t exp = 0;
  rt::Ref<orvexfl::IXml> canComplete;  // the first "canComplete" child, or null
  rt::Ref<orvexfl::IXml> xml;          // the quest element, for its texts
  // Some requirement did not read: the quest cannot be completed.
  bool broken = false;

  // Registry by id; null until the first definition and after reset.
  static rt::Ref<rt::StringMap<rt::Ref<Quest>>> quests;

  // Builds and registers a definition ("Overwrite Quest: " + id when the id
  // is taken; the newer one wins); returns it.
  static rt::Ref<Quest> loadQuest(const rt::Ref<orvexfl::IXml>& xml);
  // The element alone, with no data folder; returns the definition.
  static rt::Ref<Quest> loadQuest(const rt::Ref<rt::Xml>& xml);
  // The quest of that id; a non-empty id the registry lacks logs
  // "No Quest found: " + id and gives null.
  static rt::Ref<Quest> get(const rt::String& id);
  // The same without the message.
  static rt::Ref<Quest> _get(const rt::String& id);
  static bool exists(const rt::String& id);
  static void reset();
  // After a data load: drops the recipe records shared with the quest that
  // their recipe gave up (`Recipe::settleRequirements`).
  static void settleRequirements();

  rt::Ref<orvex::common::mutables::Mutable> getName();
  rt::Ref<orvex::common::mutables::Mutable> getDesc();
  // The text of the attribute's reference, else of (section, id), else of
  // the quest named by "extends", else (section, id) as the language tables
  // answer a missing text.
  rt::Ref<orvex::common::mutables::Mutable> getText(const rt::String& attribute, const rt::String& section);
  // The first requirement whose id equals `id` (null matches a null id).
  rt::Ref<Requirement> getRequirementById(const rt::String& id);
  // An iterator (hasNext/next) over the requirements.
  rt::Dynamic getRequirements();
  int32_t numRequirements();

  bool hasCanCompleteEvent() const { return static_cast<bool>(canComplete); }
  // Runs the "canComplete" script for the player with this quest as "this"
  // and the action flag raised (put back however the run ends); onComplete
  // when the script ends. A quest without the script is logged and calls
  // onComplete at once.
  void runCanCompleteEvent(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Function>& onComplete);
};

}  // namespace mining::npc
