#include "mining/enemy/EnemyInfo.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Enemy.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/achievement/Achievements.hpp"

namespace mining::enemy {

namespace {

// Whether the iterator value has anything in it.
bool anyIn(const rt::Dynamic& it) { return !it.isNull() && orvex::common::iteratorHasNext(it); }

}  // namespace

EnemyInfo::EnemyInfo(rt::Ref<orvexfl::IXml> view) : world::AttackableInfo(view) {
  static const rt::String lootName("loot"), setName("lootSet");
  if (anyIn(xml->elementsNamed(lootName))) loot->push(rt::make<LootHandler>(xml->elementsNamed(lootName)));
  rt::Dynamic sets = xml->elementsNamed(setName);
  while (anyIn(sets)) {
    rt::Ref<rt::Xml> set = orvex::common::iteratorNext(sets).as<rt::Xml>();
    if (set) loot->push(rt::make<LootHandler>(set->elementsNamed(lootName)));
  }
}

rt::String EnemyInfo::getType() { return rt::String("enemy"); }

rt::Ref<world::Object> EnemyInfo::create(rt::Dynamic x, rt::Dynamic y) {
  return rt::make<Enemy>(rt::Ref<world::ObjectInfo>(this), x.toFloat(), y.toFloat());
}

rt::Ref<item::ItemInfo> EnemyInfo::getCapture(double capture, const rt::Ref<world::Element>&) {
  if (capture == 0 || !xml) return nullptr;
  static const rt::String catchName("catch");
  const rt::String id = xml->get(catchName);
  if (id.isNull() || id.length() == 0) return nullptr;
  return item::ItemInfo::get(id);
}

rt::Ref<item::ItemInfo> EnemyInfo::onCapture(double capture, const rt::Ref<world::Element>& element) {
  rt::Ref<Main> app = Main::current();
  rt::Ref<Player> player = app ? rt::as<Player>(app->player) : nullptr;
  if (player) {
    const rt::String captureId = xml ? xml->get("captureId") : rt::String();
    player->setFlag(rt::String("capture.") + (captureId.isNull() ? id : captureId), true);
  }
  runEvent(player, rt::String("onCapture"), rt::Dynamic(), nullptr, nullptr);
  const rt::String achievement = xml ? xml->get("trap_achievement") : rt::String();
  if (!achievement.isNull() && orvexfl::achievement::Achievements::instance)
    orvexfl::achievement::Achievements::instance->gainAchievement(achievement);
  return getCapture(capture, element);
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::EnemyInfo, "com.tamsinvoll.mining.enemy.EnemyInfo", mining::world::AttackableInfo)
void mining::enemy::EnemyInfo::__reflect(rt::ClassBuilder<EnemyInfo>& b) {
  using E = mining::enemy::EnemyInfo;
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("loot", &E::loot)
      .method("getCapture", &E::getCapture)
      .method("onCapture", &E::onCapture);
}
