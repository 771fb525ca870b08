/*
 * Keeps the achievement definitions in a list and in a map by id, and uses the map to decide which
 * names the base class's posting may pass. A gain goes to the base class first; if it is not
 * silent and the id is defined, it is then marked in the local player's state, and that mark
 * decides whether a popup is raised. Definitions therefore have to be added before the gains that
 * need them. Apart from this, the save slots' headers are scanned for the best scores.
 */
#include "mining/MyAchievements.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassValue.hpp"

namespace mining {

// Null until the first popup is asked for, so readers have to allow for that.
rt::Ref<rt::Array<rt::Ref<AchievementInfo>>> MyAchievements::popups;
rt::Ref<rt::Function> MyAchievements::localState;

namespace {

// The local player's game state, or null without a local player: the
// running game shell's player and its state.
rt::Ref<State> findLocalState() {
  // The hook's answer is final: if it gives null there is no local player, and the application is
  // not asked.
  if (MyAchievements::localState) return MyAchievements::localState->call(rt::Args()).as<State>();
  rt::Ref<Main> app = Main::current();
  rt::Ref<Player> player = app ? rt::as<Player>(app->player) : nullptr;
  return player ? player->state : nullptr;
}

}  // namespace

MyAchievements::MyAchievements(rt::Ref<platform::SharedObject> settings)
    : Achievements(std::move(settings)),
      achievement_list(rt::make<rt::Array<rt::Ref<AchievementInfo>>>()),
      achievement_map(rt::make<rt::StringMap<rt::Ref<AchievementInfo>>>()) {}

// A definition without an id is kept in the list only, so no lookup by name finds it.
void MyAchievements::add(const rt::Ref<rt::Xml>& xml, const rt::String& prefix) {
  auto info = rt::make<AchievementInfo>(xml, prefix);
  achievement_list->push(info);
  if (!info->id.isNull()) achievement_map->set(info->id, info);
}

// The list is emptied in place, so whoever holds it sees it empty. The map is replaced by a new
// one, and a holder of the old map keeps the old entries.
void MyAchievements::reset() {
  achievement_list->items().clear();
  achievement_map = rt::make<rt::StringMap<rt::Ref<AchievementInfo>>>();
}

bool MyAchievements::isAchievement(const rt::String& name) { return !name.isNull() && achievement_map->exists(name); }

// The result is the base class's answer alone; the state mark and the popup do not change it.
bool MyAchievements::gainAchievement(const rt::String& name, bool silent) {
  bool gained = Achievements::gainAchievement(name, silent);
  if (silent || name.isNull()) return gained;
  rt::Ref<AchievementInfo> info = achievement_map->get(name);
  if (!info) return gained;
  // The state keeps its own flag, separate from the base class's record. A second gain in the same
  // state finds it set and raises no popup.
  if (rt::Ref<State> state = findLocalState(); state && !state->getAchievement(name)) {
    state->setAchievement(name, true);
    showPopup(info);
  }
  return gained;
}

// Names without a definition are dropped silently.
void MyAchievements::postAchievement(const rt::String& name, bool flag) {
  if (!name.isNull() && achievement_map->exists(name)) Achievements::postAchievement(name, flag);
}

void MyAchievements::showPopup(const rt::Ref<AchievementInfo>& info) {
  if (!popups) popups = rt::make<rt::Array<rt::Ref<AchievementInfo>>>();
  popups->push(info);
  if (const rt::ClassInfo* c = rt::ClassInfo::byName("com.tamsinvoll.mining.ui.Achievement")) {
    std::array<rt::Dynamic, 1> args{rt::Dynamic(info)};
    c->create(rt::Args(args));
  }
}

// Reads the headers of slot0 to slot9 and takes each maximum separately, so the two scores may
// come from different slots: 50 coins at level 3 and 20 coins at level 7 submit 50 and 8. With no
// usable slot both are 0.
void MyAchievements::init() {
  static const rt::Atom kPlayer("player");
  int32_t coins = 0;
  int32_t level = 0;
  for (int i = 0; i < 10; ++i) {
    // A slot's header record (true: an empty slot, false: an unreadable one).
    rt::Ref<rt::Anon> header = Main::getSlotHeader(rt::String("slot" + std::to_string(i))).as<rt::Anon>();
    if (!header) continue;
    rt::Ref<Player> player = header->get(kPlayer).as<Player>();
    if (!player) continue;
    coins = std::max(coins, player->getCoins());
    // The extra one keeps a slot at level 0 apart from having no slot at all.
    level = std::max(level, player->getLevel() + 1);
  }

  submitScore("coins", coins);
  submitScore("level", level);
}

}  // namespace mining

// The optional argument below repeats the header's default, so calls by name may also leave
// "silent" out.
RT_REGISTER(mining::MyAchievements, "com.tamsinvoll.mining.MyAchievements", orvexfl::achievement::Achievements)
void mining::MyAchievements::__reflect(rt::ClassBuilder<MyAchievements>& b) {
  b.ctor<rt::Ref<platform::SharedObject>>()
      .field("achievement_list", &MyAchievements::achievement_list)
      .field("achievement_map", &MyAchievements::achievement_map)
      .staticField("popups", &MyAchievements::popups)
      .staticField("localState", &MyAchievements::localState)
      .method("add", &MyAchievements::add)
      .method("reset", &MyAchievements::reset)
      .method("init", &MyAchievements::init)
      .method("isAchievement", &MyAchievements::isAchievement)
      .method("gainAchievement", &MyAchievements::gainAchievement, rt::opt(false))
      .method("postAchievement", &MyAchievements::postAchievement);
}
