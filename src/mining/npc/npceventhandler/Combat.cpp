// The attack, damage, hit-effect and projectile commands of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/npc/npceventhandler/CommandSupportA.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/HitEffect.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/XmlPath.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining::npc {

using namespace support_a;

namespace {

// The element as a view carrying the data path of the script being run, so
// what keeps it (a hit effect) resolves its resources there.
rt::Ref<orvexfl::XmlPath> viewWithPath(const rt::Xml& x, const rt::Ref<orvexfl::XmlPath>& node) {
  // Without a running node the path is an empty string, not null.
  return rt::make<orvexfl::XmlPath>(x, node ? node->path : rt::String(""));
}

// The element itself, held (every element a script hands over lives on the heap).
rt::Ref<rt::Xml> held(const rt::Xml& x) { return rt::Ref<rt::Xml>(const_cast<rt::Xml*>(&x)); }

}  // namespace

bool NPCEventHandler::_cmdAttack(const rt::Xml& x) {
  if (!canAct()) return false;
  // Without an "object" attribute the attacker is the script's own "this" variable.
  const rt::Dynamic attacker = has(x, "object") ? evalAttr(x, "object", vars) : vars->get(rt::String("this"));
  auto object = attacker.as<world::Object>();
  if (!object) return false;
  auto fighter = rt::as<enemy::AttackRenderer>(object->renderer);
  // Only an object drawn by an AttackRenderer can attack; for others the command ends here and the
  // script goes on.
  if (!fighter) return false;
  // The target may be null, when the expression gives no object, and is handed to attackWith as it
  // is.
  rt::Ref<world::Object> target = evalAttr(x, "target", vars).as<world::Object>();

  const rt::String animation = has(x, "animation") ? attr(x, "animation") : rt::String("attack");
  auto attack = rt::make<enemy::Attack>(intAttr(x, "damage", 0), attr(x, "type"), animation,
                                        floatAttr(x, "range", 0), floatAttr(x, "cost", 0));
  // Set only when the attribute is present, so that otherwise the value given by the Attack
  // constructor stays.
  if (has(x, "cooldown")) attack->cooldown = floatAttr(x, "cooldown", 0);
  // The attack keeps its element (an attack record holds no data path).
  attack->xml = held(x);
  fighter->attackWith(target, attack);
  return false;
}

bool NPCEventHandler::_cmdDamage(const rt::Xml& x) {
  if (!canAct()) return false;
  rt::Ref<world::Object> victim = evalAttr(x, "object", vars).as<world::Object>();
  rt::Ref<world::Object> attacker = evalAttr(x, "attacker", vars).as<world::Object>();
  // The player's ride takes what is aimed at its rider.
  if (victim && victim.get() == player.get()) {
    // The swap comes before the area test below, so for a riding player it is the vehicle that
    // must be in an area and that takes the damage.
    if (auto p = rt::as<mining::Player>(victim); p && p->vehicle) victim = p->vehicle;
  }
  if (!victim || !victim->get_area()) return false;
  const rt::Dynamic amount = evalAttr(x, "damage", vars);
  // With no attacker there is no attack to resolve: health is taken directly with the element
  // named in the script, and the hit effect is shown only if some was really lost.
  if (!attacker) {
    rt::Ref<world::Element> element = world::Element::get(attr(x, "element"));
    const int32_t lost =
        victim->loseHealth(amount.toInt(), 0, rt::Dynamic(), element, 0.0,
                           false);
    if (lost > 0) {
      rt::Ref<world::HitEffect> effect =
          world::ObjectInfo::getHitEffect(rt::Dynamic(), element, held(x));
      if (effect) victim->hitEffect(effect, rt::Dynamic(), rt::Dynamic());
    }
    return false;
  }
  // The direction is 1 or -1 by the sign of the attacker's horizontal scale, and 1 when it has no
  // renderer. It stays 0 when "directional" is "false" or the scale is 0.
  double direction = 0;
  if (flagNotFalse(x, "directional")) {
    if (!attacker->renderer) {
      direction = 1;
    } else {
      const double sx = attacker->renderer->get_scaleX();
      direction = sx > 0 ? 1 : sx < 0 ? -1 : 0;
    }
  }
  // Here the element itself is passed along in place of an attack record, and the defence element
  // is that of the attacker.
  enemy::AttackRenderer::handleAttack(attacker->getArea(), attacker->getDefenseElement(), attacker, direction, victim,
                                      nullptr, held(x), rt::Dynamic());
  return false;
}

bool NPCEventHandler::_cmdHitEffect(const rt::Xml& x) {
  if (!canAct()) return false;
  rt::Ref<world::Object> object = evalAttr(x, "object", vars).as<world::Object>();
  if (!object) return false;
  rt::Ref<world::Element> element = world::Element::get(attr(x, "element"));
  rt::Ref<orvexfl::IXml> definition;
  const rt::String id = attr(x, "id");
  // A registered effect with this id is preferred. An unknown or absent id falls back to the
  // command's own element, which then serves as the definition.
  if (!id.isNull() && world::ObjectInfo::hitEffects && world::ObjectInfo::hitEffects->exists(id))
    definition = world::ObjectInfo::hitEffects->get(id);
  if (!definition) definition = viewWithPath(x, node);
  auto effect = rt::make<world::HitEffect>(definition, rt::Dynamic(), element);
  object->hitEffect(effect, rt::Dynamic(), rt::Dynamic(), flagOn(x, "runPaused"));
  return false;
}

bool NPCEventHandler::_cmdProjectile(const rt::Xml& x) {
  if (!canAct()) return false;
  rt::Ref<world::Object> spawner;
  if (has(x, "spawner")) spawner = evalAttr(x, "spawner", vars).as<world::Object>();
  // The spawner is optional. Without one there is no sprite, so the speed below stays 0.25, the
  // attack variables stay null and the shot is relative to nothing.
  rt::Ref<lerps::LerpSpriteBase> sprite = spawner ? spawner->renderer : nullptr;
  double speed = 0.25;
  rt::Dynamic attackVars;
  if (auto tar = rt::as<tiles::render::TileAnimationRenderer>(sprite)) {
    // The shot takes over the animation speed of its spawner. The attack variables are looked for
    // inside this branch, so they are passed only for a sprite that is of both types.
    speed = tar->deltaFrame;
    if (auto fighter = rt::as<enemy::AttackRenderer>(sprite)) attackVars = rt::Dynamic(fighter->getVars());
  }
  const int32_t damage = evalInt(attr(x, "damage"), vars);
  const int32_t cut = evalInt(attr(x, "cut"), vars);
  const int32_t spirit = evalInt(attr(x, "spirit"), vars);
  // The script gives the range in tiles, so 5 becomes 80 pixels.
  const double range = evalFloat(attr(x, "range"), vars) * 16;
  rt::Ref<world::Element> element = world::Element::get(attr(x, "element"));
  const double dx = evalFloat(attr(x, "dx"), vars);
  const double dy = evalFloat(attr(x, "dy"), vars);
  // The shot is tied to the spawner's sprite unless the script says "false"; leaving the attribute
  // out keeps the tie.
  rt::Ref<rt::Object> relativeTo = attr(x, "relative") == rt::String("false") ? nullptr : rt::Ref<rt::Object>(sprite);

  auto shot = rt::make<world::Projectile>(spawner, held(x), damage, cut, spirit, range, element, dx, dy, speed,
                                          rt::as<platform::display::DisplayObject>(relativeTo), rt::Dynamic(),
                                          rt::Dynamic(), rt::Dynamic(), attackVars.as<rt::DynStringMap>());
  // Spawn offsets in tiles, rounded half up to pixels.
  auto offset = [&](const char* name) {
    // A missing attribute means no shift. A value of 1.5 gives 24 pixels, and 0.3 gives 4.8,
    // rounded to 5.
    if (!has(x, name)) return 0;
    const rt::Dynamic v = evalAttr(x, name, vars);
    return rt::floatToInt(std::floor(v.toFloat() * 16 + 0.5));
  };
  // The offsets are added to the position the constructor chose, before the shot joins the area,
  // so it enters at its final starting place.
  shot->xPos += offset("spawnX");
  shot->yPos += offset("spawnY");
  // Storing the shot under the given id lets later commands of the script refer to it.
  if (has(x, "id")) vars->set(attr(x, "id"), rt::Dynamic(shot));
  if (!area) rt::throwNullReference();
  area->addProjectile(shot);
  return false;
}

}  // namespace mining::npc
