#pragma once
// What event scripts see as "achievements": the achievements store's game
// operations, and nothing that reaches the store's record or the settings
// store it is kept in. The store itself is no script value: through its
// fields a script could replace the gained set or the settings store, and
// through that store rewrite or delete every setting of the player (the
// choice of mods among them).
//
//   isAchievement(name), hasAchievement(name), gainAchievement(name, flag =
//   false), submitScore(name, score), iterator()
//
// Each call goes to the store the view was made for (the game's subclass
// answers as it overrides). Reflected as
// "com.tamsinvoll.orvexfl.adv.ScriptAchievements". Main thread only.
#include "orvexfl/achievement/Achievements.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl::adv {

class ScriptAchievements : public rt::Object {
 public:
  RT_CLASS(ScriptAchievements)
  explicit ScriptAchievements(rt::Ref<achievement::Achievements> store) : store_(std::move(store)) {}
  explicit ScriptAchievements(rt::EmptyTag) {}

  // A view of the store, or null for none.
  static rt::Dynamic of(const rt::Ref<achievement::Achievements>& store);

  bool isAchievement(const rt::String& name);
  bool hasAchievement(const rt::String& name);
  bool gainAchievement(const rt::String& name, bool flag);
  bool submitScore(const rt::String& name, int32_t score);
  rt::Ref<rt::Object> iterator();

  void __traverse(rt::Tracer& t) override;
  void __clearRefs() override;
  bool __holdsRefs() const override;

 private:
  achievement::Achievements& store();
  rt::Ref<achievement::Achievements> store_;  // outside the table: scripts never read it
};

}  // namespace orvexfl::adv
