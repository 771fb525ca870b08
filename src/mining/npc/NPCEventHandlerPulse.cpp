// The endless pulse and bob of staged sprites: each leg tweens the sprite
// over 30 frames and, when it ends, starts the other leg.
#include "mining/npc/NPCEventHandler.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "lerp/YKeyframe.hpp"
#include "mining/npc/NPCEventHandlerInternal.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

using handler_detail::captured;

namespace {

// One half of an endless tween: the keyframe `make` builds from the sprite
// now, over 30 frames, then `next` on the same sprite.
void tweenHalf(const rt::Ref<rt::Object>& sprite, rt::Ref<lerps::Keyframe> (*make)(lerps::LerpSpriteBase&),
               void (*next)(const rt::Ref<rt::Object>&)) {
  auto s = rt::as<lerps::LerpSpriteBase>(sprite);
  if (!s) rt::throwNullReference();
  // The sprite's track holds the callback and the callback the sprite: a
  // cycle the collector sees, broken when the tracks are removed.
  s->lerp(make(*s), 30, captured({rt::Dynamic(sprite)}, [next](const rt::DynArray& c, rt::Args) {
            next(c.get(0).as<rt::Object>());
            return rt::Dynamic();
          }));
}

constexpr double kPulseLow = 0.3;
constexpr double kBobHeight = 4;

}  // namespace

void NPCEventHandler::alphaPulse1(const rt::Ref<rt::Object>& sprite) {
  tweenHalf(
      sprite, [](lerps::LerpSpriteBase&) -> rt::Ref<lerps::Keyframe> { return rt::make<lerps::AlphaKeyframe>(kPulseLow); },
      &NPCEventHandler::alphaPulse2);
}

void NPCEventHandler::alphaPulse2(const rt::Ref<rt::Object>& sprite) {
  tweenHalf(
      sprite, [](lerps::LerpSpriteBase&) -> rt::Ref<lerps::Keyframe> { return rt::make<lerps::AlphaKeyframe>(1.0); },
      &NPCEventHandler::alphaPulse1);
}

void NPCEventHandler::bob1(const rt::Ref<rt::Object>& sprite) {
  tweenHalf(
      sprite,
      [](lerps::LerpSpriteBase& s) -> rt::Ref<lerps::Keyframe> {
        return rt::make<lerps::YKeyframe>(s.get_y() - kBobHeight);
      },
      &NPCEventHandler::bob2);
}

void NPCEventHandler::bob2(const rt::Ref<rt::Object>& sprite) {
  tweenHalf(
      sprite,
      [](lerps::LerpSpriteBase& s) -> rt::Ref<lerps::Keyframe> {
        return rt::make<lerps::YKeyframe>(s.get_y() + kBobHeight);
      },
      &NPCEventHandler::bob1);
}

rt::Ref<rt::Object> NPCEventHandler::handleAnimations(const rt::Ref<rt::Object>& sprite,
                                                      const rt::Ref<rt::Object>& element) {
  static const rt::String kPulse("alphaPulse"), kBob("bob"), kTrue("true");
  rt::Ref<lerps::LerpSpriteBase> target = rt::as<lerps::LerpSpriteBase>(sprite);
  if (!target || !element) return sprite;
  auto attr = [&](const rt::String& name) -> rt::String {
    if (auto view = rt::as<orvexfl::IXml>(element)) return view->get(name);
    if (auto xml = rt::as<rt::Xml>(element)) return xml->get(name);
    return rt::String();
  };
  if (attr(kPulse) == kTrue) {
    target->set_alpha(0.5);
    alphaPulse1(sprite);
  }
  if (attr(kBob) == kTrue) bob1(sprite);
  return sprite;
}

}  // namespace mining::npc
