#pragma once
// The game's achievements: only defined achievements ("achievement" data
// elements) can be gained; a gain is also recorded in the local player's
// game state with the achievement popup, unless silent (restoring a state
// from a record). init submits the best coins and level of the save slots as
// the scores "coins" and "level".
//
// The local player is the running application's "player" (the game shell's,
// reached by name),
// unless the `localState` hook (a function giving a State) is set;
// the popup is the HUD's "com.tamsinvoll.mining.ui.Achievement" created with
// the definition when that class is registered. Every popup asked for is
// also recorded in `popups` (the definitions, in order), which the HUD's
// queue and the tests read.

#include "mining/AchievementInfo.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining {

class MyAchievements : public orvexfl::achievement::Achievements {
 public:
  RT_CLASS(MyAchievements)

  explicit MyAchievements(rt::Ref<platform::SharedObject> settings);

  rt::Ref<rt::Array<rt::Ref<AchievementInfo>>> achievement_list;
  rt::Ref<rt::StringMap<rt::Ref<AchievementInfo>>> achievement_map;

  // When set, gives the local player's state (null: no local player).
  static rt::Ref<rt::Function> localState;
  // The definitions whose popup was asked for, in order.
  static rt::Ref<rt::Array<rt::Ref<AchievementInfo>>> popups;

  // Reads a definition and registers it (a later id replaces the map entry;
  // both stay in the list).
  void add(const rt::Ref<rt::Xml>& xml, const rt::String& prefix);
  // Empties the definitions (the data reset).
  void reset();
  void init();

  bool isAchievement(const rt::String& name) override;
  bool gainAchievement(const rt::String& name, bool silent = false) override;
  void postAchievement(const rt::String& name, bool flag) override;

 private:
  void showPopup(const rt::Ref<AchievementInfo>& info);
};

}  // namespace mining
