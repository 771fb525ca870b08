// Showing an attack: its sound, its effect, the script of the phase shown,
// the hit at the end of that script and the "attack" event; the replay of
// an attack received from the player who owns the fighter.
#include "mining/enemy/AttackRenderer.hpp"

#include "mining/Main.hpp"
#include "mining/enemy/AttackCall.hpp"
#include "mining/enemy/AttackEvent.hpp"
#include "mining/enemy/AttackEventHandler.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/LinkedPlayAnimation.hpp"

namespace mining::enemy {

namespace {

bool hasElementChild(const pugi::xml_node& n) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return true;
  return false;
}

int32_t intOf(const rt::Xml& x, const char* name) {
  const rt::Dynamic n = rt::Std::parseInt(x.get(rt::String(name)));
  return n.isNull() ? 0 : n.toInt();
}

}  // namespace

void AttackRenderer::showAttack(const rt::Ref<Attack>& attack, const rt::Ref<rt::Function>& hit,
                                const rt::String& phase, int32_t index, bool fire) {
  if (!attack) return;
  rt::Ref<AttackRenderer> hold(this);
  auto step = rt::make<AttackCall>();
  step->sprite = hold;
  step->attack = attack;
  step->hit = hit;
  step->fire = fire;
  step->event = rt::make<AttackEvent>(rt::Atom(ATTACK), attack, phase, index);
  if (!attack->xml) {
    playSFX(attack, nullptr);
    step->land(nullptr);
    return;
  }
  const pugi::xml_node own = attack->xml->node();
  // The first "effect" wraps the hit: the effect shows, then the hit lands.
  if (pugi::xml_node eff = own.child("effect")) {
    auto wrap = rt::make<AttackCall>();
    wrap->sprite = hold;
    wrap->hit = hit;
    wrap->xml = attack->xml->wrap(eff);
    step->hit = rt::bind(wrap, &AttackCall::effect);
  }
  const std::string name = phase.isNull() ? std::string() : phase.std();
  pugi::xml_node p = name.empty() ? pugi::xml_node() : own.child(name.c_str());
  if (!p) {
    playSFX(attack, nullptr);
    step->land(nullptr);
    return;
  }
  // The hit index picks the phase element; past the last, the last.
  for (pugi::xml_node next = p.next_sibling(name.c_str()); next && index >= 1;
       next = next.next_sibling(name.c_str())) {
    p = next;
    --index;
  }
  rt::Ref<rt::Xml> element = attack->xml->wrap(p);
  playSFX(attack, element);
  step->xml = element;
  rt::Ref<Main> app = Main::running();
  if (hasElementChild(p) && (attack.get() == __own_attack.get() || isOwner()) && app && app->player) {
    auto node = rt::make<orvexfl::ENode>(rt::Dynamic(element->elements()), scriptPath(attack));
    // A script that fails is skipped: the hit lands as if it had ended. A
    // "stop" in it withholds the hit.
    runScript(rt::make<_AttackRenderer::AttackEventHandler>(rt::Dynamic(node), app->player, rt::Dynamic(getSelf()),
                                                            rt::bind(step, &AttackCall::landPhase), getVars()),
              step, &AttackCall::landPhase);
    return;
  }
  step->land(element);
}

rt::Ref<rt::Object> AttackRenderer::playSFX(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml) {
  static const rt::String kSfx("sfx");
  rt::String name;
  if (xml && xml->exists(kSfx))
    name = xml->get(kSfx);
  else if (attack && attack->xml && attack->xml->exists(kSfx))
    name = attack->xml->get(kSfx);
  if (name.isNull()) return nullptr;
  return orvexfl::adv::sound::Sound::playLoc(name, rt::Ref<platform::display::DisplayObject>(this), nullptr, false,
                                             2);
}

void AttackRenderer::showEffect(const rt::Ref<rt::Xml>& effect, const rt::Ref<rt::Function>& hit,
                                const rt::Ref<rt::Xml>& x) {
  rt::Ref<AttackRenderer> hold(this);
  if (effect) {
    const rt::String id = effect->get(rt::String("id"));
    rt::Ref<tiles::Tile> tile = tiles::Tile::get(id);
    auto fx = rt::make<tiles::render::LinkedPlayAnimation>(rt::Ref<platform::display::DisplayObject>(this), tile, id,
                                                           15, false,
                                                           tiles::render::PlayAnimation::removeOnCompleteFunction());
    // The offset follows the facing: mirrored with the fighter.
    if (effect->exists(rt::String("offsetX"))) fx->set_x(get_scaleX() * intOf(*effect, "offsetX"));
    fx->set_scaleX(get_scaleX());
    if (effect->exists(rt::String("offsetY"))) fx->set_y(intOf(*effect, "offsetY"));
    if (auto parent = get_parent()) {
      if (auto above = parent->get_parent()) above->addChild(fx);
    }
  }
  if (hit) rt::callFunction(rt::Dynamic(hit), {rt::Dynamic(x)});
}

rt::Ref<rt::Function> AttackRenderer::replayHit(const rt::Ref<Attack>& attack, bool facingLeft) {
  auto call = rt::make<AttackCall>();
  call->sprite = rt::Ref<AttackRenderer>(this);
  call->attack = attack;
  call->facingLeft = facingLeft;
  return rt::bind(call, &AttackCall::replay);
}

void AttackRenderer::replayAttack(const rt::Ref<Attack>& attack, const rt::String& phase, int32_t index,
                                  bool facingLeft) {
  if (!attack) return;
  static const rt::String kMove("com.tamsinvoll.mining.world.MoveKeyframe");
  // A running move stops where it is: the attack is shown from here.
  if (tracks && tracks->tracks) tracks->tracks->remove(kMove);
  showAttack(attack, replayHit(attack, facingLeft), phase, index, false);
}

}  // namespace mining::enemy
