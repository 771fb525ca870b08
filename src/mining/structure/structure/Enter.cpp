// A player coming into and leaving a structure (the key tooltip and the
// "enter"/"exit" events), a vehicle passing over one (its opening and
// closing animations and the "over"/"out" events), and the movement hooks,
// with which the base never takes a move.

#include "mining/structure/Structure.hpp"

#include "tiles/TileAnimation.hpp"

namespace mining::structure {

namespace {

// Whether the definition's animation for the state is a registered one.
bool hasAnim(Structure& s, const rt::String& state) {
  return s.info && s.info->xml && tiles::TileAnimation::find(s.info->getAnim(state, state, s.animation));
}

}  // namespace

void Structure::onEnter(const rt::Ref<rt::Object>& player) {
  record("onEnter", player);
  const rt::Dynamic message = getTooltip(player);
  if (!message.isNull()) {
    static const rt::String kSelect("select"), kUp("up");
    // Shown afresh even when it is the message and control shown last.
    _showTooltip(useSelect(player) ? kSelect : kUp, message);
  }
  runEvent(rt::String("enter"), player);
}

void Structure::onExit(const rt::Ref<rt::Object>& player) {
  record("onExit", player);
  _hideTooltip();
  runEvent(rt::String("exit"), player);
}

void Structure::onOver(const rt::Ref<rt::Object>& player) {
  record("onOver", player);
  static const rt::String kOpening("opening");
  if (hasAnim(*this, kOpening)) playAnimation(kOpening);
  runEvent(rt::String("over"), player);
}

void Structure::onOut(const rt::Ref<rt::Object>& player) {
  record("onOut", player);
  static const rt::String kClosing("closing");
  if (hasAnim(*this, kClosing)) {
    // The idle cycle takes over again once the closing has played.
    rt::WeakRef<Structure> self(rt::Ref<Structure>(this));
    playAnimation(kClosing, rt::nativeFunction([self](rt::Args args) {
               if (rt::Ref<Structure> s = self.lock())
                 s->checkIdle(args.empty() ? nullptr : args[0].as<rt::Object>());
               return rt::Dynamic();
             }));
  }
  runEvent(rt::String("out"), player);
}

bool Structure::consumePlayerMove(const rt::Ref<rt::Object>&, int32_t, int32_t, double) { return false; }

bool Structure::moveRemotePlayer(const rt::Ref<rt::Object>&, int32_t, int32_t) { return false; }

}  // namespace mining::structure
