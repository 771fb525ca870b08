/*
 * Makes a tree out of a growing bush: something that can be attacked once it is big enough, drops
 * loot, and regrows after felling. Growth drives the rest, as its "collect" and "grown" thresholds
 * decide whether damage counts, how much health the tree may have and which loot it gives. A blow
 * that takes the last health leads to `onDeath`, which announces the cut, starts the felling
 * through the renderer or resets the growth directly, and credits a player. While in an area the
 * tree also adds its oxygen output to the area's sum.
 */
#include "mining/world/Tree.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/State.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/renderer/TreeRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/RemoveEvent.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/SingleIterator.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "runtime/Anon.hpp"
#include "runtime/CastCache.hpp"
#include "runtime/Std.hpp"

namespace mining::world {

namespace {

int32_t treeIntAttr(const rt::Ref<ObjectInfo>& def, const char* name) {
  if (!def || !def->xml) return 0;
  const rt::String v = def->xml->get(rt::String(name));
  // An absent attribute and text that doesn't parse both give 0.
  const rt::Dynamic n = v.isNull() ? rt::Dynamic() : rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

// A stack of at least one item as a single-entry loot iterator, else null.
rt::Dynamic treeSingle(const rt::Ref<item::ItemInfo>& item, int32_t count) {
  // A count below 1 gives null rather than an iterator over an empty stack, so callers see it as
  // no loot.
  if (!item || count < 1) return rt::Dynamic();
  return rt::Dynamic(rt::make<orvex::common::SingleIterator>(rt::Dynamic(rt::make<item::ItemCt>(item, count))));
}

rt::Ref<mining::Player> asPlayer(const rt::Dynamic& v) { return v.as<mining::Player>(); }

}  // namespace

void Tree::construct(const rt::Ref<TreeInfo>& def, int32_t x, int32_t y) {
  Bush::construct(def, x, y);
  defense = treeIntAttr(def, "defense");
  elementDefense = treeIntAttr(def, "elementDefense");
  generateO2 = 0;
  if (def && def->xml && def->xml->exists(rt::String("generateO2")))
    generateO2 = rt::parseFloat(def->xml->get(rt::String("generateO2")).view());
}

rt::Ref<TreeInfo> Tree::getTreeInfo() const { return rt::as<TreeInfo>(info); }

bool Tree::isGrown() {
  rt::Ref<BushInfo> def = getInfo();
  // The comparison is strict: a tree whose growth equals the threshold is not grown yet.
  // `isCollect` works the same way.
  return def && growth > def->grown;
}

bool Tree::isCollect() {
  rt::Ref<TreeInfo> def = getTreeInfo();
  return def && growth > def->collect;
}

// Names the base class on purpose. A virtual call would reach this class's `getMaxHealth`, which
// calls this method, and never end.
int32_t Tree::fullHealth() { return Object::getMaxHealth(); }

// ---- area and renderer ----

rt::Ref<lerps::LerpSpriteBase> Tree::createRenderer() {
  return rt::make<renderer::TreeRenderer>(rt::Ref<Tree>(this));
}

void Tree::addedToArea() {
  Bush::addedToArea();
  if (rt::Ref<Area> a = getArea()) {
    // NaN would spoil the area's sum for good: such a tree adds nothing.
    o2Added_ = std::isfinite(generateO2) ? generateO2 : 0;
    a->generateO2 += o2Added_;
  }
}

void Tree::removedFromArea(const rt::Ref<rt::Object>& a) {
  Bush::removedFromArea(a);
  if (auto left = rt::as<Area>(a)) left->generateO2 -= o2Added_;
  // Cleared so that a second removal without an add in between subtracts nothing.
  o2Added_ = 0;
}

// ---- the player ----

bool Tree::canCollect(const rt::Ref<rt::Object>& player) {
  auto p = rt::as<mining::Player>(player);
  // The player needs a melee weapon that suits this very tree, so the tooltip appears only when
  // operating could do something.
  return p && p->getMeleeWeapon(rt::Ref<rt::Object>(this));
}

rt::Dynamic Tree::getAction(const rt::Ref<rt::Object>& player) {
  if (!canCollect(player)) return rt::Dynamic();
  static const rt::String kSection("object.tooltip"), kTree("tree");
  return rt::Dynamic(orvex::common::Lang::getText(kSection, kTree));
}

void Tree::onOperate(const rt::Ref<rt::Object>& player) {
  auto p = rt::as<mining::Player>(player);
  if (!p) return;
  rt::Ref<item::Item> weapon = p->getMeleeWeapon(rt::Ref<rt::Object>(this));
  if (!weapon || !p->renderer || !p->isPlayer(true)) return;
  // Operating only starts the weapon's use on the player's renderer; no health is taken here.
  if (auto r = rt::as<renderer::PlayerRenderer>(p->renderer)) r->useEquipment(weapon, nullptr);
}

// ---- growth and health ----

bool Tree::setGrowth(double value) {
  // Runs on every growth step: the thresholds are read without counted copies.
  auto* def = rt::CastCache::cast<TreeInfo>(info.get());
  if (!def) return Bush::setGrowth(value);
  const double grown = def->grown, collect = def->collect;
  // Both flags are taken before the base class changes `growth`, so the health changes below
  // happen once, on the step that crosses a threshold.
  const bool wasGrown = growth > grown;
  const bool wasCollect = growth > collect;
  if (!Bush::setGrowth(value)) return false;
  // Felling and harvesting reset the growth without touching health.
  if (value == 0) return true;
  if (!wasGrown && growth > grown) {
    // `getMaxHealth` already sees the new growth and gives the full value. With a full health of
    // 50 a tree at 13 is healed by 37. A step that crosses both thresholds ends here and skips the
    // quarter below.
    const int32_t amount = getMaxHealth() - health;
    if (amount > 0) addHealth(amount);
    return true;
  }
  // A tree that has just become fellable starts with a quarter of its full health, rounded up: 50
  // gives 13.
  if (!wasCollect && growth > collect) health = static_cast<int32_t>(std::ceil(fullHealth() * 0.25));
  return true;
}

int32_t Tree::getMaxHealth() {
  const int32_t full = fullHealth();
  auto* def = rt::CastCache::cast<BushInfo>(info.get());
  if (def && growth >= def->grown) return full;
  // Until it is grown a tree is capped at the same rounded-up quarter that `setGrowth` gives it.
  return static_cast<int32_t>(std::ceil(full * 0.25));
}

void Tree::setHealth(int32_t value, bool kill, const rt::Dynamic& attacker) {
  Object::setHealth(value, kill, attacker);
  // With `kill` set, death is left to the base call above; going on would fell the tree a second
  // time.
  if (value != 0 || kill) return;
  // A health of 0 without death handling (a replicated change) still fells it.
  if (auto r = rt::as<renderer::TreeRenderer>(renderer))
    r->onKill(rt::Dynamic(), nullptr);
  else
    setGrowth(0);
}

void Tree::onDeath(const rt::Dynamic& killer, const rt::Ref<Element>& element) {
  // Keeps the tree alive to the end of this method, as an event listener or the felling may drop
  // the last other reference.
  rt::Ref<Tree> hold(this);
  if (rt::Ref<Area> a = getArea())
    a->dispatchEvent(rt::make<RemoveEvent>(TREE_CUT, rt::Dynamic(hold), killer.as<rt::Object>(), element, a));
  if (auto r = rt::as<renderer::TreeRenderer>(renderer))
    r->onKill(killer, element);
  else
    // No sprite to play the felling: the tree regrows from the stump at once
    // (else it would stand grown at health 0 and never grow again).
    setGrowth(0);
  // Kills by anything other than a player earn no credit.
  if (asPlayer(killer)) defeatedBy(killer);
}

void Tree::defeatedBy(const rt::Dynamic& by) {
  rt::Ref<mining::Player> player = asPlayer(by);
  if (!info || !player) return;
  const rt::String id = info->id;
  auto record = rt::make<rt::Anon>();
  record->set("id", rt::Dynamic(id));
  record->set("count", rt::Dynamic(1));
  // The callback holds the player weakly and the id by value, so it depends on neither the player
  // nor the tree still being there when it runs.
  rt::WeakRef<mining::Player> weak(player);
  rt::Ref<rt::Function> counted = rt::nativeFunction(
      [weak, id](rt::Args) {
        if (rt::Ref<mining::Player> p = weak.lock(); p && p->state) p->state->addKillCount(id, 1);
        return rt::Dynamic();
      },
      0);
  rt::Ref<orvexfl::IXml> typeXml = player->info ? player->info->xml : nullptr;
  // The kill count is not raised here but in `counted`, which is handed to the event along with a
  // record of one kill of this id.
  mining::Main::runEvent(rt::String("onKill"), rt::Ref<rt::Object>(player), typeXml, rt::Dynamic(record), counted,
                         nullptr, nullptr);
  static const rt::String kAchievement("kill_achievement");
  if (player->isPlayer(true) && info->xml && info->xml->exists(kAchievement))
    if (auto a = orvexfl::achievement::Achievements::instance) a->gainAchievement(info->xml->get(kAchievement));
}

// ---- loot ----

rt::Dynamic Tree::getLoot(const rt::Ref<rt::Object>& element, bool killed) {
  rt::Ref<TreeInfo> def = getTreeInfo();
  if (!def) return rt::Dynamic();
  // There are four sources, tried in order: the attack table for a felled tree, the bush's loot
  // for a grown one, the "collect" child for a younger one, and last a single piece of the
  // definition's own loot.
  if (killed) {
    rt::Ref<item::ItemXmlCt> drawn = def->handler ? def->handler->getLootAttack(rt::as<Element>(element)) : nullptr;
    // Entries below one item are no loot.
    if (!drawn || !drawn->item || drawn->count < 1) return rt::Dynamic();
    return rt::Dynamic(rt::make<orvex::common::SingleIterator>(rt::Dynamic(drawn)));
  }
  if (growth > def->grown) return Bush::getLoot(element, killed);
  if (rt::Ref<rt::Xml> c = ObjectInfo::firstChild(def->xml, rt::String("collect"))) {
    const rt::String id = c->get(rt::String("loot"));
    rt::Ref<item::ItemInfo> item = id.isNull() ? nullptr : item::ItemInfo::get(id);
    // An unknown or missing item ends the search here; it doesn't fall back to the definition's
    // own loot.
    if (!item) return rt::Dynamic();
    auto bound = [&](const char* name) {
      const rt::String v = c->get(rt::String(name));
      const rt::Dynamic n = v.isNull() ? rt::Dynamic() : rt::Std::parseInt(v);
      return n.isNull() ? 0 : n.toInt();
    };
    const int32_t lo = bound("min"), hi = bound("max");
    // Computed as a double so that extreme bounds can't overflow. With min 1 and max 3 the span is
    // 3, and a draw of 0.5 gives 1 + floor(1.5) = 2. When both bounds are absent the count is 0,
    // which is no loot.
    const double span = static_cast<double>(hi) - lo + 1;
    return treeSingle(item, static_cast<int32_t>(lo + std::floor(span * BushInfo::draw())));
  }
  return treeSingle(def->loot.isNull() ? nullptr : item::ItemInfo::get(def->loot), 1);
}

// ---- combat ----

rt::String Tree::getDefaultBlood() { return rt::String(); }

int32_t Tree::getDefense(const rt::Ref<Element>& element, bool, bool, bool) {
  // Any element adds the extra defense, whichever it is; only an attack without one meets the
  // plain value.
  return element ? defense + elementDefense : defense;
}

rt::Ref<Element> Tree::getDefenseElement() {
  static const rt::String kElement("element"), kPlant("plant");
  // Trees count as "plant" unless their definition names another element.
  const rt::String name = info && info->xml && info->xml->exists(kElement) ? info->xml->get(kElement) : kPlant;
  return Element::get(name);
}

// Does nothing, so a hit never moves a tree from its place.
void Tree::knockback(int32_t, bool) {}

bool Tree::canFlip() { return false; }

int32_t Tree::attackPower(const rt::Dynamic&, const rt::Dynamic& b, const rt::Dynamic&, const rt::Dynamic&,
                          const rt::Dynamic&) {
  // A tree below its collect threshold cannot be damaged.
  return isCollect() ? b.toInt() : 0;
}

void Tree::setFrameSpeed(const rt::Dynamic& sprite, double speed) {
  // The sprite may be of another kind, or have no attack animation running; both are ignored.
  if (auto r = sprite.as<renderer::TreeRenderer>(); r && r->attack) r->attack->frameSpeed = speed;
}

void Tree::setEffectPos(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::Dynamic& x,
                        const rt::Dynamic& y) {
  // The base class must place the sprite first, as the shift below is relative to that position.
  Object::setEffectPos(sprite, x, y);
  // Hit effects sit half a tile higher on a tree.
  if (sprite) sprite->set_y(sprite->get_y() - 8);
}

}  // namespace mining::world

RT_REGISTER(mining::world::Tree, "com.tamsinvoll.mining.world.Tree", mining::world::Bush)
void mining::world::Tree::__reflect(rt::ClassBuilder<Tree>& b) {
  using T = Tree;
  b.construct<rt::Ref<TreeInfo>, int32_t, int32_t>()
      .staticValue("TREE_CUT", TREE_CUT)
      .field("defense", &T::defense)
      .field("elementDefense", &T::elementDefense)
      .field("generateO2", &T::generateO2)
      .method("getTreeInfo", &T::getTreeInfo)
      .method("isGrown", &T::isGrown)
      .method("isCollect", &T::isCollect);
}
