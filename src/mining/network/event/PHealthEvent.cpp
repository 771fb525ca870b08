/*
 * Applies a player's new health and shows the hit or death that goes with it. For a death `fire`
 * keeps a fixed order: the sprite is detached, the player leaves the area, the death animation and
 * notice start, the health is set and `_onDeath` runs last. The detached sprite then goes its own
 * way: `playDeath` runs its body animation, and `kill` fades it out and removes it.
 */
#include "mining/network/event/PHealthEvent.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "mining/Player.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/renderer/PlayerRendererBasePlayerSprite.hpp"
#include "mining/seam/NoticeSink.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/CapturedFunction.hpp"

namespace mining::network::event {

namespace {

constexpr int32_t kNoticeColor = 0xFFFFFF;
// The value is too large for a signed 32-bit literal, so it is written unsigned and cast to keep
// its bits.
constexpr int32_t kNoticeBox = static_cast<int32_t>(0xAA000000u);

// The sprite's one-shot body animation from its first frame.
void startAnimation(renderer::PlayerObjectRenderer& r, const char* name) {
  // Rewound first, so a second hit during a running one starts again from frame 0.
  if (r.sprite) r.sprite->setFrame(0);
  r.setAnimation(rt::String(name));
}

}  // namespace

void PHealthEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  // The base part goes first, and `read` has to take the parts in the same order.
  PlayerNetworkEvent::write(out, users);
  writeClampedUInt16(out, health, "health");
  out->writeByte(hit ? 1 : 0);
}

void PHealthEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  health = in->readUInt16();
  hit = readBool(in);
}

void PHealthEvent::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  rt::Ref<lerps::LerpSpriteBase> r = player->renderer;
  // Health is read as an unsigned value, so in a received event only 0 means death.
  const bool died = health < 1;
  if (died) {
    // The sprite is let go first, so leaving the area does not take it off
    // the display: it plays the death and removes itself.
    player->renderer = nullptr;
    if (rt::Ref<world::Area> area = player->getArea(); area && area->objects)
      area->objects->destroyObject(player, nullptr, nullptr);
    if (r) playDeath(r);
    deathNotice();
    // Ends the method at the hit test below; otherwise a deadly hit would replace the death
    // animation and its completion with those of "hit", and the sprite would never be removed.
    r = nullptr;
  }
  player->setHealth(health);
  if (died) player->_onDeath(rt::Dynamic(), rt::Dynamic());
  // Without a sprite, or for a change that is no hit, only the number changes.
  if (!r || !hit) return;
  if (rt::Ref<renderer::PlayerObjectRenderer> shown = rt::as<renderer::PlayerObjectRenderer>(r)) {
    startAnimation(*shown, "hit");
    shown->onComplete = rt::self(shown.get(), &renderer::PlayerObjectRenderer::playIdle);
  }
}

void PHealthEvent::playDeath(const rt::Ref<lerps::LerpSpriteBase>& r) {
  rt::Ref<renderer::PlayerObjectRenderer> shown = rt::as<renderer::PlayerObjectRenderer>(r);
  if (!shown) {
    // A sprite without body animations has no death to play.
    kill(r);
    return;
  }
  startAnimation(*shown, "death");
  // The sprite holds its completion: the capture is traced.
  shown->onComplete = rt::make<rt::CapturedFunction>(
      std::initializer_list<rt::Dynamic>{rt::Dynamic(shown)},
      [](const rt::DynArray& held, rt::Args) {
        // The sprite is taken from the traced list and not from a lambda capture, since sprite and
        // completion refer to each other.
        kill(held.get(0).as<lerps::LerpSpriteBase>());
        return rt::Dynamic();
      },
      true);
}

void PHealthEvent::kill(const rt::Ref<lerps::LerpSpriteBase>& renderer) {
  if (!renderer) return;
  // The sprite stays on the display until the fade has ended; only the completion takes it off.
  renderer->lerp(rt::make<lerps::AlphaKeyframe>(0.0), FADE_FRAMES,
                 rt::make<rt::CapturedFunction>(
                     std::initializer_list<rt::Dynamic>{rt::Dynamic(renderer)},
                     [](const rt::DynArray& held, rt::Args) {
                       orvexfl::OrvexFL::remove(held.get(0).as<platform::display::DisplayObject>());
                       return rt::Dynamic();
                     },
                     true));
}

void PHealthEvent::deathNotice() const {
  rt::Ref<orvex::common::MutableString> text =
      orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("death"));
  // A missing text becomes an empty string, so `replace` has a string to work on and the notice is
  // still sent.
  rt::String shown = text ? text->get().toStringOrNull() : rt::String();
  if (shown.isNull()) shown = rt::String("");
  // A text "{user} is gone" with the user "Miner1" reads "Miner1 is gone"; a null name leaves the
  // place empty.
  shown = shown.replace(rt::String("{user}"), user.isNull() ? rt::String("") : user);
  seam::NoticeSink::notifyFormatted(shown, kNoticeColor, kNoticeBox);
  ChatWindow::receiveMessage(rt::String(), shown);  // a notice of the game: no sender
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::PHealthEvent, "com.tamsinvoll.mining.network.event.PHealthEvent",
            mining::network::event::PlayerChannelEvent)
void mining::network::event::PHealthEvent::__reflect(rt::ClassBuilder<PHealthEvent>& b) {
  using E = PHealthEvent;
  b.ctor<>()
      .field("health", &E::health)
      .field("hit", &E::hit)
      .staticMethod("kill", &E::kill)
      .staticValue("CODE", E::CODE);
}
