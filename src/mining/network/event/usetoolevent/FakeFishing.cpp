/*
 * Plays a fishing sequence on a player's renderer, driven by animation callbacks. With a line, the
 * cast leads into a fishing animation that restarts whenever it completes; without one, the end of
 * the cast returns the player to idle. The renderer is locked anew for each use, so callbacks
 * arriving after it is gone do nothing. The player's "end_tool" event removes the line and ends
 * the subscription.
 */
#include "mining/network/event/usetoolevent/FakeFishing.hpp"

#include "mining/Player.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/renderer/PlayerRendererBasePlayerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "tiles/Tile.hpp"

namespace mining::network::event::_UseToolEvent {

namespace {
const rt::Atom kEndTool("end_tool");
}

FakeFishing::FakeFishing(const rt::Ref<renderer::PlayerRendererBase>& r) : renderer(r) {}

rt::Ref<FakeFishing> FakeFishing::start(const rt::Ref<renderer::PlayerRendererBase>& r, bool withLine) {
  auto f = rt::make<FakeFishing>(r);
  // Callers still get an object for a null renderer, but one with no line, no animation and no
  // subscription.
  if (!r) return f;
  rt::Ref<rt::Function> next;
  if (withLine) {
    static const rt::String LINE("fishing_line"), CAST("fishing_line.cast");
    const double fps = r->sprite ? r->sprite->fps : renderer::PlayerRendererBase::DEFAULT_FPS;
    f->string = rt::make<tiles::render::PlayAnimation>(tiles::Tile::get(LINE), CAST, fps, false, nullptr);
    r->addChild(f->string);
    next = rt::self(f.get(), &FakeFishing::handleNext);
  } else {
    next = rt::self(f.get(), &FakeFishing::clear);
  }
  // The line already plays its cast: only the rod's starts again.
  f->playAnim(rt::String("cast"), next, false);
  if (rt::Ref<mining::Player> p = r->player.lock())
    f->endTool_ = rt::Subscription(p, kEndTool, rt::bind(f.get(), &FakeFishing::kill));
  return f;
}

void FakeFishing::playAnim(const rt::String& name, const rt::Ref<rt::Function>& callback, bool line) {
  rt::Ref<renderer::PlayerRendererBase> r = renderer.lock();
  if (!r) return;
  r->playEquipAnim(name, callback);
  // The start passes false here, as the line was created playing its cast. Later calls rewind it
  // to frame 0 so that it starts together with the rod.
  if (line && string) {
    string->playAnimation(rt::String("fishing_line.") + name, false, nullptr);
    string->setFrame(0);
  }
}

void FakeFishing::handleNext(bool cleared) {
  if (cleared) {
    clear();
    return;
  }
  // Passing itself as the callback makes the animation repeat until a completion reports that it
  // was cleared.
  playAnim(rt::String("fishing"), rt::self(this, &FakeFishing::handleNext));
}

void FakeFishing::clear(bool) {
  rt::Ref<renderer::PlayerRendererBase> r = renderer.lock();
  if (!r) return;
  // Dropped before the switch to idle, so that the old completion callback is no longer set while
  // the pose and equipment are reset.
  r->equipComplete = nullptr;
  r->setAnimation(rt::String("idle"));
  r->clearEquipment();
}

void FakeFishing::kill(const rt::Ref<rt::Event>&) {
  // Held for the call: the listener just removed was what held it.
  rt::Ref<FakeFishing> hold(this);
  endTool_.clear();
  if (string) orvexfl::OrvexFL::remove(string);
  // With the line forgotten, a later playAnim moves the rod alone and a second kill has nothing to
  // remove.
  string = nullptr;
}

}  // namespace mining::network::event::_UseToolEvent

RT_REGISTER(mining::network::event::_UseToolEvent::FakeFishing,
            "com.tamsinvoll.mining.network.event._UseToolEvent.FakeFishing", rt::Object)
void mining::network::event::_UseToolEvent::FakeFishing::__reflect(rt::ClassBuilder<FakeFishing>& b) {
  using F = FakeFishing;
  b.field("string", &F::string)
      .method("playAnim", &F::playAnim, rt::opt(true))
      .method("handleNext", &F::handleNext)
      .method("clear", &F::clear, rt::opt(false))
      .method("kill", &F::kill, rt::opt(rt::Ref<rt::Event>()));
}
