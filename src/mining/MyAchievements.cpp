#include "mining/MyAchievements.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "mining/State.hpp"
#include "orvexfl/Application.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace mining {

rt::Ref<rt::Array<rt::Ref<AchievementInfo>>> MyAchievements::popups;
rt::Ref<rt::Function> MyAchievements::localState;

namespace {

rt::Dynamic mainClass() {
  const rt::ClassInfo* c = rt::ClassInfo::byName("com.tamsinvoll.mining.Main");
  return c ? rt::Dynamic(rt::Ref<rt::Object>(c->value())) : rt::Dynamic();
}

// The local player's game state, or null without a local player: the
// running application's "player" (the game shell's) and its "state".
rt::Ref<State> findLocalState() {
  if (MyAchievements::localState) return MyAchievements::localState->call(rt::Args()).as<State>();
  static const rt::Atom kPlayer("player");
  static const rt::Atom kState("state");
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (!app) return nullptr;
  rt::Dynamic a(app);
  if (!rt::Reflect::hasField(a, kPlayer)) return nullptr;
  rt::Dynamic player = rt::Reflect::field(a, kPlayer);
  if (player.isNull()) return nullptr;
  return rt::Reflect::getProperty(player, kState).as<State>();
}

}  // namespace

MyAchievements::MyAchievements(rt::Ref<platform::SharedObject> settings)
    : Achievements(std::move(settings)),
      achievement_list(rt::make<rt::Array<rt::Ref<AchievementInfo>>>()),
      achievement_map(rt::make<rt::StringMap<rt::Ref<AchievementInfo>>>()) {}

void MyAchievements::add(const rt::Ref<rt::Xml>& xml, const rt::String& prefix) {
  auto info = rt::make<AchievementInfo>(xml, prefix);
  achievement_list->push(info);
  if (!info->id.isNull()) achievement_map->set(info->id, info);
}

void MyAchievements::reset() {
  achievement_list->items().clear();
  achievement_map = rt::make<rt::StringMap<rt::Ref<AchievementInfo>>>();
}

bool MyAchievements::isAchievement(const rt::String& name) { return !name.isNull() && achievement_map->exists(name); }

bool MyAchievements::gainAchievement(const rt::String& name, bool silent) {
  bool gained = Achievements::gainAchievement(name, silent);
  if (silent || name.isNull()) return gained;
  rt::Ref<AchievementInfo> info = achievement_map->get(name);
  if (!info) return gained;
  if (rt::Ref<State> state = findLocalState(); state && !state->getAchievement(name)) {
    state->setAchievement(name, true);
    showPopup(info);
  }
  return gained;
}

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

void MyAchievements::init() {
  static const rt::Atom kGetSlotHeader("getSlotHeader");
  static const rt::Atom kPlayer("player");
  static const rt::Atom kGetCoins("getCoins");
  static const rt::Atom kGetLevel("getLevel");
  rt::Dynamic main = mainClass();
  int32_t coins = 0;
  int32_t level = 0;
  for (int i = 0; i < 10; ++i) {
    std::array<rt::Dynamic, 1> args{rt::Dynamic(rt::String("slot" + std::to_string(i)))};
    bool found = false;
    rt::Dynamic header = main.isNull() ? rt::Dynamic() : rt::Reflect::callField(main, kGetSlotHeader, rt::Args(args), &found);
    if (!found) rt::throwString("The game has no getSlotHeader: the slots' scores cannot be read");
    if (header.isNull() || header.isBool()) continue;
    rt::Dynamic player = rt::Reflect::getProperty(header, kPlayer);
    if (player.isNull()) continue;
    coins = std::max(coins, rt::Reflect::callField(player, kGetCoins, rt::Args()).toInt());
    level = std::max(level, rt::Reflect::callField(player, kGetLevel, rt::Args()).toInt() + 1);
  }
  submitScore("coins", coins);
  submitScore("level", level);
}

}  // namespace mining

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
