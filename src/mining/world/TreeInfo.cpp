/*
 * Extends a bush definition with the tree's two growth thresholds, its kill loot table and a
 * fallback felling sound, all read once in the constructor. create hands the finished definition
 * to a new Tree, and getLoot draws from the table built here.
 */
#include "mining/world/TreeInfo.hpp"

#include <limits>

#include "mining/world/Tree.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/Std.hpp"

namespace mining::world {

namespace {

// A threshold in growth units (the attribute x 60 / 15), or `absent`.
double threshold(orvexfl::IXml& xml, const char* name, double absent) {
  // An attribute of "30" becomes 30 x 60 / 15 = 120. The caller's default is returned unscaled, so
  // it must already be in growth units, as `grown` is.
  const rt::String key(name);
  if (!xml.exists(key)) return absent;
  const rt::String v = xml.get(key);
  return (v.isNull() ? std::nan("") : rt::parseFloat(v.view())) * 60 / 15;
}

}  // namespace

TreeInfo::TreeInfo(const rt::Ref<orvexfl::IXml>& xml) : BushInfo(xml) {
  blocking = threshold(*this->xml, "blocking", std::numeric_limits<double>::infinity());
  collect = threshold(*this->xml, "collect", grown);
  handler = rt::make<mining::LootHandler>(this->xml->elementsNamed(rt::String("loot")));
  using RoleMap = orvexfl::adv::sound::Sound::RoleMap;
  rt::Ref<RoleMap> map = rt::as<RoleMap>(sounds);
  // When `sounds` holds no role map, a fresh one takes its place. An existing map is extended, so
  // a death sound already in it wins.
  if (!map) {
    map = rt::make<RoleMap>();
    sounds = map;
  }
  static const rt::String kDeath("death"), kFelled("tree_felled");
  if (!map->exists(kDeath)) map->set(kDeath, kFelled);
}

rt::Ref<world::Object> TreeInfo::create(rt::Dynamic x, rt::Dynamic y) {
  return rt::create<Tree>(rt::Ref<TreeInfo>(this), x.toInt(), y.toInt());
}

rt::String TreeInfo::getBase() { return rt::String("tree"); }

rt::Ref<item::ItemXmlCt> TreeInfo::getLoot(const rt::Ref<Element>& element) {
  return handler ? handler->getLootAttack(element) : nullptr;
}

}  // namespace mining::world

RT_REGISTER(mining::world::TreeInfo, "com.tamsinvoll.mining.world.TreeInfo", mining::world::BushInfo)
void mining::world::TreeInfo::__reflect(rt::ClassBuilder<TreeInfo>& b) {
  using T = TreeInfo;
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("blocking", &T::blocking)
      .field("collect", &T::collect)
      .field("handler", &T::handler)
      .method("getLoot", &T::getLoot);
}
