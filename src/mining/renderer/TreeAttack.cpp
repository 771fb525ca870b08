/*
 * Turns a definition element into a list of attacks and runs them for a tree. On a frame step,
 * advanceFrame searches one side and then the other with getClosestForAttack, and tryAttack passes
 * a usable find to the inherited doAttack. The other overrides answer the inherited engine's
 * questions about target, animation, bounds and ownership on the tree's behalf. The tree is held
 * weakly, so methods lock it anew on each call and have an answer ready for when it is gone.
 */
#include "mining/renderer/TreeAttack.hpp"

#include "mining/renderer/SoundSink.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Tree.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::renderer {

namespace {

// A null element gives an empty list, which lets construct run without a definition element.
std::vector<rt::Ref<rt::Xml>> childrenNamed(const rt::Ref<rt::Xml>& xml, const char* name) {
  std::vector<rt::Ref<rt::Xml>> out;
  if (!xml) return out;
  for (pugi::xml_node n = xml->node().child(name); n; n = n.next_sibling(name)) out.push_back(xml->wrap(n));
  return out;
}

// The fallback covers only an absent attribute; text that is present goes to parseFloat as it
// stands.
double floatOf(const rt::Ref<rt::Xml>& x, const char* name, double fallback) {
  const rt::String v = x->get(rt::String(name));
  if (v.isNull()) return fallback;
  return rt::Std::parseFloat(v);
}

// Absent and unparsable text both give 0.
int32_t intOf(const rt::Ref<rt::Xml>& x, const char* name) {
  const rt::String v = x->get(rt::String(name));
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

bool registered(const rt::String& name) {
  return !name.isNull() && tiles::TileAnimation::anims && tiles::TileAnimation::find(name);
}

}  // namespace

void TreeAttack::construct(const rt::Ref<world::Tree>& tree, const rt::Ref<rt::Xml>& element) {
  auto list = rt::make<rt::Array<rt::Ref<enemy::Attack>>>();
  for (const rt::Ref<rt::Xml>& a : childrenNamed(element, "attack")) {
    const rt::String animName = a->exists(rt::String("animation")) ? a->get(rt::String("animation"))
                                                                     : rt::String("attack");
    auto attack = rt::make<enemy::Attack>(intOf(a, "damage"), a->get(rt::String("type")), animName,
                                          floatOf(a, "range", 0), floatOf(a, "cost", 0));
    // Written only when present, so an attack without the attribute keeps the cooldown it was made
    // with.
    if (a->exists(rt::String("cooldown"))) attack->cooldown = floatOf(a, "cooldown", 0);
    attack->xml = a;
    list->push(attack);
  }
  xml = element;
  // This attack goes last, behind those from the "attack" children.
  if (xml && xml->exists(rt::String("damage")))
    list->push(rt::make<enemy::Attack>(intOf(xml, "damage"), rt::String(), rt::String("attack")));
  tree_ = tree;
  rt::Ref<tiles::Tile> tileOf;
  if (xml && xml->exists(rt::String("tile"))) tileOf = tiles::Tile::get(xml->get(rt::String("tile")));
  auto ids = getTargets(childrenNamed(xml, "target"));
  const double fps = xml && xml->exists(rt::String("fps")) ? floatOf(xml, "fps", 15) : 15;
  // The filters are made once and kept, then handed to getClosest on each search. Like the tree
  // and the element, they are set before the base construct runs.
  canHurtFilter_ = rt::self(this, &TreeAttack::canHurt);
  canAttackFilter_ = rt::self(this, &TreeAttack::canAttack);
  AttackRenderer::construct(rt::Ref<rt::Object>(tileOf), ids, list, fps, rt::String());
}

rt::Ref<world::Tree> TreeAttack::get_tree() const { return tree_.lock(); }

// Tells the caller whether an attack was handed to doAttack. canAttack is asked again here because
// the search may have run with the canHurt filter, which can let through an object that canAttack
// refuses.
bool TreeAttack::tryAttack(const rt::Ref<world::Blocker>& found) {
  if (!found) return false;
  rt::Ref<world::Object> o = found->object.as<world::Object>();
  if (!o || !canAttack(o)) return false;
  doAttack(o, 0);
  return true;
}

void TreeAttack::advanceFrame(double delta) {
  // Keeps this sprite alive to the end of the step, even if an attack makes its parent drop it.
  rt::Ref<TreeAttack> hold(this);
  rt::Ref<world::Tree> tree = get_tree();
  if (tree && tree->getArea() && tree->isGrown() && animation == getAnim(rt::String("idle")) && isOwner()) {
    // Side -1 is searched only when side 1 started nothing, so at most one attack starts in a
    // step.
    if (!tryAttack(getClosestForAttack(1))) tryAttack(getClosestForAttack(-1));
  }
  AttackRenderer::advanceFrame(delta);
}

// A player who can be attacked is accepted at once; other targets are left to the inherited rule.
bool TreeAttack::shouldAttack(const rt::Ref<world::Object>& target) {
  if (target && target->isPlayer() && target->canAttack()) return true;
  return AttackRenderer::shouldAttack(target);
}

void TreeAttack::fireEvent(const rt::Ref<rt::Event>& e) {
  if (rt::Ref<world::Tree> tree = get_tree(); tree && e) tree->dispatchEvent(e);
}

// Searches side 1 and then side -1 within the tree's width plus the attack's range. With width 40
// and range 60 the distance is 100, and a "breath" attack also passes a pad of 50 where other
// types pass 0. The second search also runs when the first found a blocker that carries no world
// object.
rt::Ref<world::Object> TreeAttack::getAttackTarget(const rt::Ref<enemy::Attack>& attack) {
  rt::Ref<world::Tree> tree = get_tree();
  if (!tree || !attack) return nullptr;
  const int32_t dist = tree->_width + attack->range;
  const int32_t pad = attack->type == rt::String("breath") ? dist / 2 : 0;
  rt::Ref<world::Blocker> found = tree->getClosest(dist, 1, false, rt::Dynamic(canAttackFilter_), pad);
  if (!found || !found->object.as<world::Object>())
    found = tree->getClosest(dist, -1, false, rt::Dynamic(canAttackFilter_), pad);
  if (!found) return nullptr;
  rt::Ref<world::Object> o = found->object.as<world::Object>();
  if (!o) return nullptr;
  // The search distance included the tree's width, so the find is measured again against the range
  // alone: with range 60, a find at distance 80 is dropped.
  if (getXDistance(found->bounds) > attack->range) return nullptr;
  return o;
}

// When the inherited engine does not repeat, the attack is over and the tree sends "end_attack" to
// its listeners.
bool TreeAttack::repeatAttack(const rt::Ref<world::Object>& target) {
  const bool repeated = AttackRenderer::repeatAttack(target);
  if (!repeated) {
    if (rt::Ref<world::Tree> tree = get_tree()) tree->dispatchEvent(rt::make<rt::Event>(rt::Atom("end_attack")));
  }
  return repeated;
}

// The caller's anchors are ignored: animations of this sprite are placed at -0.5, -1.
void TreeAttack::_setAnimation(const rt::String& name, double, double) {
  AttackRenderer::_setAnimation(name, -0.5, -1);
}

rt::Ref<rt::Object> TreeAttack::getElement() {
  rt::Ref<world::Tree> tree = get_tree();
  return tree ? rt::Ref<rt::Object>(tree->getDefenseElement()) : nullptr;
}

rt::Ref<world::Object> TreeAttack::getAttacker() { return get_tree(); }

// Without a target the "miss" popup appears at the tree; with one, "dodged" appears at the target.
// The sound is looked up in the tree's own definition in both cases and needs the tree's renderer
// as its place.
void TreeAttack::onMiss(const rt::Ref<world::Object>& target) {
  rt::Ref<world::Tree> tree = get_tree();
  if (!tree) return;
  static const rt::String COMMON("common");
  if (!target)
    tree->showPopup(false, orvex::common::Lang::getText(COMMON, rt::String("miss")), -tiles::Tile::SIZE);
  else
    target->showPopup(false, orvex::common::Lang::getText(COMMON, rt::String("dodged")));
  rt::Ref<world::ObjectInfo> def = tree->info;
  const rt::String sound =
      orvexfl::adv::sound::Sound::resolve(nullptr, def ? rt::Dynamic(def->xml) : rt::Dynamic(), rt::String("miss"));
  if (!sound.isNull() && tree->renderer) SoundSink::playLoc(sound, tree->renderer);
}

rt::Ref<platform::geom::Rectangle> TreeAttack::getRectangle() {
  rt::Ref<world::Tree> tree = get_tree();
  if (!tree) return rt::make<platform::geom::Rectangle>();
  rt::Ref<platform::geom::Rectangle> b = tree->getBounds();
  // The engine changes what it gets: a copy.
  return b ? rt::make<platform::geom::Rectangle>(b->x, b->y, b->width, b->height) : rt::make<platform::geom::Rectangle>();
}

// Tries three names in order. For state "idle", tree id "oak" and tile "vine", the attribute
// "idle_anim" wins; next comes "oak.idle", if an animation of that name is registered; last is
// "vine.idle", returned without a check.
rt::String TreeAttack::getAnim(const rt::String& name) {
  const rt::String prefixBase =
      xml && xml->exists(rt::String("animation")) ? xml->get(rt::String("animation"))
                                                  : (xml ? xml->get(rt::String("tile")) : rt::String());
  const std::string prefix = (prefixBase.isNull() ? std::string("null") : prefixBase.std()) + ".";
  const std::string key = (name.isNull() ? std::string("null") : name.std());
  if (xml && xml->exists(rt::String(key + "_anim"))) return xml->get(rt::String(key + "_anim"));
  rt::Ref<world::Tree> tree = get_tree();
  if (tree && tree->info) {
    const rt::String full(tree->info->id.std() + "." + key);
    if (registered(full)) return full;
  }
  return rt::String(prefix + key);
}

// True only while the tree stands in an area with an active player, so without one this sprite
// starts no attack.
bool TreeAttack::isOwner() {
  rt::Ref<world::Tree> tree = get_tree();
  rt::Ref<world::Area> a = tree ? tree->getArea() : nullptr;
  return a && a->isActivePlayer();
}

// Damage is probed with attackPower, which has to answer above 0. The tree itself is refused, so
// it cannot pick itself as a target.
bool TreeAttack::canHurt(const rt::Ref<world::Object>& o) {
  rt::Ref<world::Tree> tree = get_tree();
  if (!hasAttack() || !o || !tree || o.get() == static_cast<world::Object*>(tree.get())) return false;
  return o->attackPower(rt::Dynamic(1), rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(tree->isPlayer())) > 0;
}

rt::Ref<world::Blocker> TreeAttack::getClosestForAttack(int32_t dir) {
  rt::Ref<world::Tree> tree = get_tree();
  if (!tree) return nullptr;
  // A negative range means no search at all, while range 0 still searches one tile.
  const int32_t r = getAttackRange();
  if (r < 0) return nullptr;
  const bool friendly = !(xml && xml->get(rt::String("friendlyFire")) == rt::String("false"));
  return tree->getClosest(r + tiles::Tile::SIZE, dir, true,
                          rt::Dynamic(friendly ? canHurtFilter_ : canAttackFilter_));
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::TreeAttack, "com.tamsinvoll.mining.renderer.TreeAttack", mining::enemy::AttackRenderer)
void mining::renderer::TreeAttack::__reflect(rt::ClassBuilder<TreeAttack>& b) {
  using T = TreeAttack;
  b.construct<rt::Ref<world::Tree>, rt::Ref<rt::Xml>>()
      .property("tree", &T::get_tree, nullptr)
      .field("xml", &T::xml)
      .method("canHurt", &T::canHurt)
      .method("getClosestForAttack", &T::getClosestForAttack, rt::opt(1));
}
