/*
 * Turns one enemy element into the data the game asks for while it runs: the constructor fills the
 * capture table, kind class, loot tables, sub-objects and attack ids, and the query methods read
 * them. A catch enters through onCapture, which does its bookkeeping and leaves the choice of item
 * to getCapture; that choice relies on the order the constructor gave the table. The kind class
 * decides what create builds, and the attack ids take part in blockObject. The animation names are
 * worked out on demand instead and cached on the definition, so sprites that share it share the
 * answers too.
 */
#include "mining/enemy/EnemyInfo.hpp"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/enemy/Internal.hpp"
#include "mining/enemy/LootIterator.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "runtime/Trace.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::enemy {

namespace {

// Whether the iterator value has anything in it.
bool anyIn(const rt::Dynamic& it) { return !it.isNull() && Iteration::hasNext(it); }

}  // namespace

// The body reads the base's xml member, not `view`. Without xml the definition keeps its defaults:
// capture, type, attack_ids and subobjects stay null and loot is an empty list.
EnemyInfo::EnemyInfo(const rt::Ref<orvexfl::IXml>& view) : world::RideableInfo(view) {
  if (!xml) return;
  static const rt::String kTrapped("trapped"), kCapture("capture"), kMin("minCapture"), kType("type"),
      kLoot("loot"), kLootSet("lootSet"), kObject("object"), kId("id"), kTarget("target");

  // The capture table.
  if (xml->exists(kTrapped)) addCapture(xml->get(kTrapped), 1);
  Iteration::forEach(xml->elementsNamed(kCapture), [&](const rt::Dynamic& v) {
    rt::Ref<rt::Xml> e = v.as<rt::Xml>();
    if (!e) return;
    const rt::String min = e->get(kMin);
    // A missing minCapture counts as 1, but text that does not parse counts as 0, which getCapture
    // treats as reached by a power of 0 too.
    addCapture(e->get(kTrapped), min.isNull() ? 1 : rt::parseInt(min.view()).value_or(0));
  });
  // Sorted once both sources are in, because getCapture takes the first entry that fits: minimums
  // 1, 5 and 10 end up as 10, 5, 1.
  if (capture) capture->sort([](const rt::Ref<orvex::common::Pair>& a, const rt::Ref<orvex::common::Pair>& b) {
    return sortValue(a, b);
  });

  // The kind class.
  const rt::String typeName = xml->get(kType);
  if (!typeName.isNull()) {
    std::string name = typeName.std();
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (const rt::ClassInfo* c = rt::ClassInfo::byName(rt::String(std::string(KIND_PACKAGE) + name)))
      type = c->value();
    else
      RT_TRACE(rt::Dynamic(rt::String("No enemy type found: ") + typeName));
  }

  // The loot tables.
  if (anyIn(xml->elementsNamed(kLoot))) loot->push(rt::make<LootHandler>(xml->elementsNamed(kLoot)));
  // A lootSet gets a handler even when it holds no loot child, whereas the direct loot children
  // get one only if there are some.
  Iteration::forEach(xml->elementsNamed(kLootSet), [&](const rt::Dynamic& v) {
    if (rt::Ref<rt::Xml> set = v.as<rt::Xml>()) loot->push(rt::make<LootHandler>(set->elementsNamed(kLoot)));
  });

  // The sub-objects.
  Iteration::forEach(xml->elementPathsNamed(kObject), [&](const rt::Dynamic& v) {
    rt::Ref<orvexfl::IXml> e = v.as<orvexfl::IXml>();
    if (!e) return;
    if (!subobjects) subobjects = rt::make<rt::Array<rt::Ref<world::ObjectInfo>>>();
    // An id that finds no definition adds nothing, but the array exists by then, so subobjects can
    // be empty without being null.
    if (!e->exists(kId)) {
      subobjects->push(rt::make<world::BasicObjectInfo>(e));
      return;
    }
    if (rt::Ref<world::ObjectInfo> found = world::ObjectInfo::get(e->get(kId))) subobjects->push(found);
  });

  // The definitions it attacks.
  std::vector<rt::Ref<rt::Xml>> targets;
  Iteration::forEach(xml->elementsNamed(kTarget), [&](const rt::Dynamic& v) {
    if (rt::Ref<rt::Xml> e = v.as<rt::Xml>()) targets.push_back(e);
  });
  attack_ids = AttackRenderer::getTargets(targets);
}

// The match is exact: "True" or "1" give false, and so does a definition without xml.
bool EnemyInfo::isTrue(const char* attribute) const {
  return xml && xml->get(enemy_detail::attrName(attribute)).view() == "true";
}

// Defaults to true, the opposite of isTrue: a missing attribute or any text other than "false"
// passes.
bool EnemyInfo::notFalse(const char* attribute) const {
  if (!xml) return true;
  const rt::String v = xml->get(enemy_detail::attrName(attribute));
  return v.isNull() || v.view() != "false";
}

rt::String EnemyInfo::animId(const rt::String& state, const rt::String& prefix) {
  const void* registry = tiles::TileAnimation::anims.get();
  // The separate null test makes a change between a null tile and an empty one count as a change
  // too.
  if (animRegistry_ != registry || animGeneration_ != tiles::TileAnimation::generation || animTile_ != tile ||
      animTile_.isNull() != tile.isNull()) {
    ownAnimIds_ = nullptr;
    prefixedAnimIds_ = nullptr;
    animRegistry_ = registry;
    animGeneration_ = tiles::TileAnimation::generation;
    animTile_ = tile;
  }
  rt::Ref<rt::StringMap<rt::String>>* ids = &ownAnimIds_;
  if (!prefix.isNull()) {
    if (!prefixedAnimIds_) prefixedAnimIds_ = rt::make<rt::StringMap<rt::Ref<rt::StringMap<rt::String>>>>();
    ids = prefixedAnimIds_->find(prefix);
    if (!ids) {
      prefixedAnimIds_->set(prefix, rt::make<rt::StringMap<rt::String>>());
      // Looked up again because `ids` has to point at the slot inside the map, which exists only
      // after the set.
      ids = prefixedAnimIds_->find(prefix);
    }
  }
  if (!*ids) *ids = rt::make<rt::StringMap<rt::String>>();
  // Tests whether an entry exists, not its value, so a null answer from getAnim is remembered as
  // well.
  if (const rt::String* known = (*ids)->find(state)) return *known;
  // Should getAnim lead back here, the maps may be dropped or grow and `ids` could point at a slot
  // that is gone; the write goes through this reference instead.
  rt::Ref<rt::StringMap<rt::String>> held = *ids;  // held across the definition's own answer
  const rt::String id = getAnim(state, prefix);
  held->set(state, id);
  return id;
}

rt::String EnemyInfo::getType() { return rt::String("enemy"); }

rt::Ref<world::Object> EnemyInfo::create(rt::Dynamic x, rt::Dynamic y) {
  if (type && type->info()) {
    // Only a world-object class is built with (definition, x, y); any other
    // class a "type" names makes nothing rather than running a constructor
    // that expects other arguments.
    const rt::ClassInfo* kind = type->info();
    if (!world::Object::__staticClass().isAssignableFrom(kind) || !kind->canCreate()) return nullptr;
    const rt::Dynamic args[] = {rt::Dynamic(rt::Ref<rt::Object>(this)), rt::Dynamic(x.toFloat()),
                                rt::Dynamic(y.toFloat())};
    rt::Ref<rt::Object> made = kind->create(args);
    return rt::as<world::Object>(made);
  }
  return rt::make<Enemy>(rt::Ref<world::ObjectInfo>(this), x.toFloat(), y.toFloat());
}

// An entry added after construction goes to the end whatever its minimum: with 10 and 1 in the
// table and 50 appended, a power of 60 still tries the 10 entry first.
void EnemyInfo::addCapture(const rt::String& trapped, int32_t minCapture) {
  if (!capture) capture = rt::make<rt::Array<rt::Ref<orvex::common::Pair>>>();
  capture->push(rt::make<orvex::common::Pair>(rt::Dynamic(trapped), rt::Dynamic(minCapture)));
}

// A positive result puts b first: a = 5 and b = 10 give 5, so the 10 entry leads.
int32_t EnemyInfo::sortValue(const rt::Ref<orvex::common::Pair>& a, const rt::Ref<orvex::common::Pair>& b) {
  return b->second.toInt() - a->second.toInt();
}

// Walks the table from the highest minimum down. With 10, 5 and 1, a power of 2 reaches the entry
// for 1; a trap of the enemy's own element makes it 8, which reaches the entry for 5. The sign of
// the power is ignored.
rt::Ref<item::ItemInfo> EnemyInfo::getCapture(double power, const rt::Ref<world::Element>& element) {
  if (!capture) return nullptr;
  power = std::fabs(power);
  if (element && xml) {
    const rt::String own = xml->get(rt::String("element"));
    if (!own.isNull() && element == world::Element::get(own)) power *= 4;
  }
  for (int32_t k = 0; k < capture->length(); ++k) {
    rt::Ref<orvex::common::Pair> entry = capture->get(k);
    // Written as a negated >=, so a NaN power matches no entry.
    if (!entry || !(power >= entry->second.toFloat())) continue;
    // An entry naming no registered item is logged by the lookup and passed over.
    const rt::String id = entry->first.toStringOrNull();
    if (rt::Ref<item::ItemInfo> found = id.isNull() ? nullptr : item::ItemInfo::get(id)) return found;
  }
  return nullptr;
}

// The flag, event and achievement come before the item lookup, so they happen even when no item
// results. Without a local player the flag is skipped, but the event still runs with a null
// player.
rt::Ref<item::ItemInfo> EnemyInfo::onCapture(double power, const rt::Ref<world::Element>& element) {
  rt::Ref<Main> app = Main::current();
  rt::Ref<Player> player = app ? rt::as<Player>(app->player) : nullptr;
  const rt::String captureId = xml ? xml->get(rt::String("captureId")) : rt::String();
  if (player && player->state)
    player->state->setFlag(rt::String("capture.") + (captureId.isNull() ? id : captureId), true);
  Main::runEvent(rt::String("onCapture"), player, xml, rt::Dynamic(rt::Ref<rt::Object>(this)), nullptr, nullptr,
                 nullptr);
  const rt::String achievement = xml ? xml->get(rt::String("trap_achievement")) : rt::String();
  if (!achievement.isNull() && orvexfl::achievement::Achievements::instance)
    orvexfl::achievement::Achievements::instance->gainAchievement(achievement);
  return getCapture(power, element);
}

rt::Ref<LootIterator> EnemyInfo::getLoot(const rt::Ref<world::Element>& element) {
  return rt::make<LootIterator>(loot, element);
}

// Unless passEnemies is "true", everything is blocked. Otherwise attack targets are blocked, and
// so are objects on the other side: two unfriendly definitions pass through each other, a friendly
// and an unfriendly one do not. A null `other` counts as unfriendly.
bool EnemyInfo::blockObject(const rt::Ref<world::ObjectInfo>& other) {
  if (!isTrue("passEnemies")) return true;
  if (other && attack_ids && attack_ids->exists(other->id)) return true;
  const bool otherFriendly =
      other && other->xml && other->xml->get(enemy_detail::attrName("friendly")).view() == "true";
  return isTrue("friendly") != otherFriendly;
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::EnemyInfo, "com.tamsinvoll.mining.enemy.EnemyInfo", mining::world::RideableInfo)
void mining::enemy::EnemyInfo::__reflect(rt::ClassBuilder<EnemyInfo>& b) {
  using E = mining::enemy::EnemyInfo;
  // The strings are the names seen through reflection and are independent of the C++ names, so
  // renaming a member here must leave its string alone.
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("capture", &E::capture)
      .field("type", &E::type)
      .field("attack_ids", &E::attack_ids)
      .field("loot", &E::loot)
      .field("subobjects", &E::subobjects)
      .method("addCapture", &E::addCapture)
      .method("blockObject", &E::blockObject)
      .method("getCapture", &E::getCapture)
      .method("getLoot", &E::getLoot)
      .method("onCapture", &E::onCapture)
      .staticMethod("sortValue", &E::sortValue);
}
