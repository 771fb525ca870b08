/*
 * Runs an object's attacks with settings read from its definition: frame rate, target ids, sounds
 * and animation names. construct gathers them and hands them to the AttackRenderer base, and the
 * overrides then answer from the object's current state. They fetch the object through get_object
 * at each use and fall back to a null, false or empty result when it is gone. The target search
 * depends on the filter that construct stores.
 */
#include "mining/renderer/BasicAttackRenderer.hpp"

#include "mining/Iteration.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::renderer {

namespace {

using orvexfl::adv::sound::Sound;

rt::String defAttr(const rt::Ref<world::Object>& o, const rt::String& name) {
  if (!o || !o->info || !o->info->xml) return rt::String();
  return o->info->xml->get(name);
}

rt::String resolveSound(const rt::Ref<world::Object>& o, const char* role) {
  if (!o || !o->info) return rt::String();
  return Sound::resolve(rt::as<Sound::RoleMap>(o->info->sounds), rt::Dynamic(o->info->xml), rt::String(role));
}

}  // namespace

void BasicAttackRenderer::construct(const rt::String& tileName, const rt::Ref<rt::Object>& o,
                                    const rt::Ref<rt::Array<rt::Ref<enemy::Attack>>>& attacks) {
  rt::Ref<world::Object> obj = rt::as<world::Object>(o);
  object = obj;
  _tile = tileName;
  // The registry reports a name it does not hold.
  rt::Ref<tiles::Tile> t = tileName.isNull() ? nullptr : tiles::Tile::get(tileName);
  // The target ids: the "target" children of the definition (null when none).
  rt::Ref<rt::StringMap<bool>> ids;
  if (obj && obj->info && obj->info->xml) {
    Iteration::forEach(obj->info->xml->elementsNamed(rt::String("target")), [&](const rt::Dynamic& e) {
      static const rt::String kId("id");
      rt::String id;
      if (auto x = e.as<rt::Xml>())
        id = x->get(kId);
      else if (auto v = e.as<orvexfl::IXml>())
        id = v->get(kId);
      if (!ids) ids = rt::make<rt::StringMap<bool>>();
      ids->set(id, true);
    });
  }
  const rt::String fpsText = defAttr(obj, rt::String("fps"));
  // A definition without "fps" runs at 10, while "12.5" gives 12.5.
  const double fps = fpsText.isNull() ? 10.0 : rt::parseFloat(fpsText.view());
  // Stored before the base is constructed and shared by both searches in getAttackTarget.
  canAttackFilter_ = rt::self(this, &BasicAttackRenderer::canAttack);
  AttackRenderer::construct(rt::Ref<rt::Object>(t), ids, attacks, fps, resolveSound(obj, "walk"));
}

void BasicAttackRenderer::fireEvent(const rt::Ref<rt::Event>& e) {
  if (rt::Ref<world::Object> o = get_object(); o && e) o->dispatchEvent(e);
}

rt::Ref<world::Object> BasicAttackRenderer::getAttackTarget(const rt::Ref<enemy::Attack>& attack) {
  rt::Ref<world::Object> o = get_object();
  if (!o || !attack) return nullptr;
  // The search reach includes the object's own width: width 40 and range 30 give 70. A "breath"
  // attack passes a further 35, halved as an integer, so a reach of 71 also adds 35.
  const int32_t reach = o->_width + attack->range;
  const int32_t extra = attack->type == rt::String("breath") ? reach / 2 : 0;
  // In front first, then behind.
  rt::Ref<world::Blocker> found = o->getClosest(reach, 1, false, rt::Dynamic(canAttackFilter_), extra);
  // The search behind also runs when the front search found a blocker that is not a world object,
  // and its result replaces that blocker even if null.
  if (!found || !found->object.as<world::Object>())
    found = o->getClosest(reach, -1, false, rt::Dynamic(canAttackFilter_), extra);
  if (!found) return nullptr;
  rt::Ref<world::Object> t = found->object.as<world::Object>();
  if (!t) return nullptr;
  // The final test uses the range without width or breath extra. With range 30, a target found
  // within the reach of 70 but 45 away is refused.
  if (getXDistance(found->bounds) > attack->range) return nullptr;
  return t;
}

bool BasicAttackRenderer::repeatAttack(const rt::Ref<world::Object>& target) {
  // Keeps this renderer alive until the method returns, since the base call or an "end_attack"
  // listener may release the last other reference.
  rt::Ref<BasicAttackRenderer> hold(this);
  if (AttackRenderer::repeatAttack(target)) return true;
  if (rt::Ref<world::Object> o = get_object()) o->dispatchEvent(rt::make<rt::Event>(rt::Atom("end_attack")));
  return false;
}

rt::Ref<rt::Object> BasicAttackRenderer::getElement() {
  rt::Ref<world::Object> o = get_object();
  return o ? rt::Ref<rt::Object>(o->getDefenseElement()) : nullptr;
}

rt::Ref<world::Object> BasicAttackRenderer::getAttacker() { return get_object(); }

void BasicAttackRenderer::onMiss(const rt::Ref<world::Object>& target) {
  rt::Ref<world::Object> o = get_object();
  if (!o) return;
  static const rt::String COMMON("common");
  // A given target shows "dodged" over itself; with none, the attacker shows "miss", offset by one
  // negative tile size.
  if (target)
    target->showPopup(false, orvex::common::Lang::getText(COMMON, rt::String("dodged")));
  else
    o->showPopup(false, orvex::common::Lang::getText(COMMON, rt::String("miss")), -tiles::Tile::SIZE);
  // The sound comes from the attacker's definition in both cases and needs its renderer as the
  // place to play from.
  const rt::String sound = resolveSound(o, "miss");
  if (!sound.isNull() && o->renderer)
    Sound::playLoc(sound, rt::Ref<platform::display::DisplayObject>(o->renderer), nullptr, false, o->getSoundScale());
}

rt::Ref<platform::geom::Rectangle> BasicAttackRenderer::getRectangle() {
  rt::Ref<world::Object> o = get_object();
  if (!o) return rt::make<platform::geom::Rectangle>();
  rt::Ref<platform::geom::Rectangle> b = o->getBounds();
  // Callers get a new rectangle, so changing it leaves the one from getBounds untouched.
  return rt::make<platform::geom::Rectangle>(b->x, b->y, b->width, b->height);
}

// For "walk", the definition's "walk_anim" wins and is returned without a registry check. Next
// comes the "animation" attribute, or _tile without one, as a prefix: "slime" gives "slime.walk",
// used if registered. The last resort is "object.walk", also unchecked.
rt::String BasicAttackRenderer::getAnim(const rt::String& name) {
  const std::string key = name.isNull() ? std::string("null") : name.std();
  rt::Ref<world::Object> o = get_object();
  const rt::String own = defAttr(o, rt::String(key + "_anim"));
  if (!own.isNull()) return own;
  rt::String prefix = defAttr(o, rt::String("animation"));
  if (prefix.isNull()) prefix = _tile;
  const rt::String id((prefix.isNull() ? std::string("null") : prefix.std()) + "." + key);
  if (tiles::TileAnimation::anims && tiles::TileAnimation::find(id)) return id;
  return rt::String("object." + key);
}

// Ownership is decided by the object's area, so an object outside an area has no owner here.
bool BasicAttackRenderer::isOwner() {
  rt::Ref<world::Object> o = get_object();
  rt::Ref<world::Area> a = o ? o->getArea() : nullptr;
  return a && a->isActivePlayer();
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::BasicAttackRenderer, "com.tamsinvoll.mining.renderer.BasicAttackRenderer",
            mining::enemy::AttackRenderer)
void mining::renderer::BasicAttackRenderer::__reflect(rt::ClassBuilder<BasicAttackRenderer>& b) {
  using R = BasicAttackRenderer;
  b.construct<rt::String, rt::Ref<rt::Object>, rt::Ref<rt::Array<rt::Ref<mining::enemy::Attack>>>>()
      .property("object", &R::get_object, &R::set_object)
      .field("_tile", &R::_tile);
}
