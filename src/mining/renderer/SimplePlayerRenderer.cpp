/*
 * Plays a looping movement animation by copying its frame offsets to the sprite's own position, on
 * top of the base sprite's frame step. setMovement picks the animation and resets its position;
 * advanceFrame moves it on. While a window is open and playPaused is off, advanceFrame steps the
 * keyframe tracks alone. The stage listener also steps them during an open window, but does
 * nothing while a live session runs, which leaves them to advanceFrame.
 */
#include "mining/renderer/SimplePlayerRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/seam/Session.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Frame.hpp"

namespace mining::renderer {

namespace {

// The frame of the animation shown after `elapsed` time units: the last one
// once the whole length has run.
rt::Ref<tiles::Frame> frameAt(const tiles::TileAnimation& a, double elapsed) {
  if (!a.frames || a.frames->length() == 0 || !a.cdf || a.cdf->length() == 0) return nullptr;
  const double total = a.totalLength();
  // At or past the full length the last index is taken without a lookup. The clamp after it keeps
  // the index valid when cdf has more entries than frames.
  int32_t i = elapsed >= total ? a.cdf->length() - 1
                               : orvex::common::Utils::drawCDF(rt::Ref<rt::ArrayBase>(a.cdf), elapsed, false);
  i = std::clamp(i, 0, a.frames->length() - 1);
  return a.frames->get(i);
}

// The keyframe tracks alone, dropped when none is left running.
void stepTracks(lerps::LerpSpriteBase& s, double delta) {
  if (!s.tracks) return;
  // Keeps the track set alive while it steps, since a completion callback may replace or clear
  // s.tracks; for the same reason s.tracks is tested afresh afterwards.
  rt::Ref<lerps::LerpTracks> t = s.tracks;
  t->advanceFrame(rt::Ref<platform::display::DisplayObject>(&s), delta);
  if (s.tracks && s.tracks->isEmpty()) s.tracks = nullptr;
}

}  // namespace

SimplePlayerRenderer::SimplePlayerRenderer(const rt::Ref<Player>& p, double fps, bool paused)
    : PlayerRendererBase(p, fps), playPaused(paused) {}

void SimplePlayerRenderer::init(const rt::Ref<rt::Event>& e) {
  PlayerRendererBase::init(e);
  if (!simpleFrameListener_) simpleFrameListener_ = rt::self(this, &SimplePlayerRenderer::_handle_frame);
  // Removing the listener first leaves a single registration when init runs more than once.
  platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME, simpleFrameListener_);
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, simpleFrameListener_, false,
                                           orvexfl::PriorityManager::priority + 1);
}

void SimplePlayerRenderer::destroy(const rt::Ref<rt::Event>& e) {
  PlayerRendererBase::destroy(e);
  if (simpleFrameListener_) platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME, simpleFrameListener_);
}

void SimplePlayerRenderer::advanceFrame(double delta) {
  rt::Ref<SimplePlayerRenderer> hold(this);
  if (!playPaused && orvexfl::WindowCount::window_ct > 0) {
    stepTracks(*this, delta);
    return;
  }
  PlayerRendererBase::advanceFrame(delta);
  if (!movement || movement_df <= 0) return;
  const double length = movement->totalLength() / movement_df;
  // An animation of no length stays on its first frame.
  if (!(length > 0)) return;
  double t = movement_frame + delta;
  // Wraps the position, also over several rounds. With fps 30, movement_df is 0.5 and a total
  // length of 10 makes a round of 20 units: 19.5 plus delta 1 wraps to 0.5, and 45 wraps to 5. The
  // lookup below multiplies by movement_df to get back to animation time.
  t -= std::floor(t / length) * length;
  if (t == movement_frame) return;
  movement_frame = t;
  if (rt::Ref<tiles::Frame> f = frameAt(*movement, movement_df * t)) {
    set_x(f->offsetX);
    set_y(f->offsetY);
  }
  if (movementAppend) {
    movementAppend->setFrame(t);
    // The layer is a child and would travel with the sprite, so it gets the opposite offset: a
    // sprite at x 12 puts it at -12.
    movementAppend->set_x(-get_x());
    movementAppend->set_y(-get_y());
  }
}

void SimplePlayerRenderer::setMovement(const rt::String& anim, double fps) {
  // The old layer goes first in every case, so neither stopping nor switching leaves it behind. An
  // unknown name stops the movement just as null does, and the sprite then stays at its last
  // offset.
  if (movementAppend) {
    orvexfl::OrvexFL::remove(movementAppend);
    movementAppend = nullptr;
  }
  rt::Ref<tiles::TileAnimation> a = anim.isNull() ? nullptr : tiles::TileAnimation::find(anim);
  if (!a) {
    movement = nullptr;
    return;
  }
  movement = a;
  movement_frame = 0;
  movement_df = fps / 60;
  if (rt::Ref<tiles::Frame> f = frameAt(*a, a->totalLength() <= 0 ? a->totalLength() : 0)) {
    set_x(f->offsetX);
    set_y(f->offsetY);
  }
  if (a->append && a->append->length() > 0) {
    movementAppend = rt::make<tiles::render::TileAnimationRenderer>(rt::Ref<rt::Object>(tiles::EmptyTile::get()), fps);
    movementAppend->setAnimation(anim);
    movementAppend->set_x(-get_x());
    movementAppend->set_y(-get_y());
    addChild(movementAppend);
  }
}

void SimplePlayerRenderer::_handle_frame(const rt::Dynamic&) {
  if (seam::Session::live().running()) return;
  if (orvexfl::WindowCount::window_ct > 0 && tracks) stepTracks(*this, orvexfl::OrvexFL::frameTime);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::SimplePlayerRenderer, "com.tamsinvoll.mining.renderer.SimplePlayerRenderer",
            mining::renderer::PlayerRendererBase)
void mining::renderer::SimplePlayerRenderer::__reflect(rt::ClassBuilder<SimplePlayerRenderer>& b) {
  using T = SimplePlayerRenderer;
  b.ctor<rt::Ref<mining::Player>, double, bool>()
      .field("movement", &T::movement)
      .field("movementAppend", &T::movementAppend)
      .field("movement_frame", &T::movement_frame)
      .field("movement_df", &T::movement_df)
      .field("playPaused", &T::playPaused)
      .method("setMovement", &T::setMovement)
      .method("_handle_frame", &T::_handle_frame, rt::opt(rt::Dynamic()));
}
