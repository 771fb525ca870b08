/*
 * Forwards a handful of script calls to an achievements store, through one accessor that throws
 * when the store reference is null. The factory turns a missing store into a null script value,
 * and the collector hooks report and drop the reference.
 */
#include "orvexfl/adv/ScriptAchievements.hpp"

#include <utility>

#include "runtime/Throw.hpp"

namespace orvexfl::adv {

rt::Dynamic ScriptAchievements::of(const rt::Ref<achievement::Achievements>& store) {
  // Makes a new view on each call, unlike ModInfoView::of, so two views of one store are different
  // objects.
  return store ? rt::Dynamic(rt::make<ScriptAchievements>(store)) : rt::Dynamic();
}

achievement::Achievements& ScriptAchievements::store() {
  if (!store_) rt::throwNullReference();
  return *store_;
}

bool ScriptAchievements::isAchievement(const rt::String& name) { return store().isAchievement(name); }
bool ScriptAchievements::hasAchievement(const rt::String& name) { return store().hasAchievement(name); }
bool ScriptAchievements::gainAchievement(const rt::String& name, bool flag) {
  return store().gainAchievement(name, flag);
}
bool ScriptAchievements::submitScore(const rt::String& name, int32_t score) { return store().submitScore(name, score); }
rt::Ref<rt::Object> ScriptAchievements::iterator() { return store().iterator(); }

void ScriptAchievements::__traverse(rt::Tracer& t) {
  rt::Object::__traverse(t);
  t.visit(store_);
}

void ScriptAchievements::__clearRefs() {
  rt::Object::__clearRefs();
  // The member is emptied first and the store released at scope end, so nothing run by the release
  // sees a half-cleared view.
  rt::Ref<achievement::Achievements> s = std::exchange(store_, nullptr);
}

bool ScriptAchievements::__holdsRefs() const { return static_cast<bool>(store_) || rt::Object::__holdsRefs(); }

RT_REGISTER(ScriptAchievements, "com.tamsinvoll.orvexfl.adv.ScriptAchievements", rt::Object)
void ScriptAchievements::__reflect(rt::ClassBuilder<ScriptAchievements>& b) {
  using T = ScriptAchievements;
  // The default for `flag` exists only for calls by name; C++ callers must pass it.
  b.method("isAchievement", &T::isAchievement)
      .method("hasAchievement", &T::hasAchievement)
      .method("gainAchievement", &T::gainAchievement, rt::opt(false))
      .method("submitScore", &T::submitScore)
      .method("iterator", &T::iterator);
}

}  // namespace orvexfl::adv
