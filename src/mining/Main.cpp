#include "mining/Main.hpp"

#include "Version.hpp"
#include "platform/geom/Point.hpp"

namespace mining {

// ==== start-up ====
Main::Main()
    : AdvApp(KELVANE_TITLE, "data/fonts/font.fnt", 256, 144, rt::make<platform::geom::Point>(16, 16), false, true, 1) {}

void Main::construct() {}
// ==== end start-up ====

// ==== frame-and-hooks ====
int32_t Main::getUILayer() { return UI_LAYER; }

int32_t Main::getTransitionLayer() { return TRANSITION_LAYER; }
// ==== end frame-and-hooks ====

// ==== front-end ====
// ==== end front-end ====

// ==== data-kinds ====
// ==== end data-kinds ====

// ==== named-events ====
// ==== end named-events ====

// ==== save-format ====
// ==== end save-format ====

// ==== slots ====
// ==== end slots ====

// ==== loading ====
// ==== end loading ====

// ==== remote-players ====
// ==== end remote-players ====

// ==== dropped-files ====
// ==== end dropped-files ====

// ==== item-helpers ====
// ==== end item-helpers ====

// ==== clock ====
// ==== end clock ====

// ==== input ====
// ==== end input ====

// ==== reload ====
// ==== end reload ====

}  // namespace mining

RT_REGISTER(mining::Main, "com.tamsinvoll.mining.Main", orvexfl::adv::AdvApp)
void mining::Main::__reflect(rt::ClassBuilder<mining::Main>& b) {
  using M = mining::Main;
  b.construct<>();
  // ==== start-up ====
  // ==== end start-up ====
  // ==== frame-and-hooks ====
  b.method("getUILayer", &M::getUILayer).method("getTransitionLayer", &M::getTransitionLayer);
  // ==== end frame-and-hooks ====
  // ==== front-end ====
  // ==== end front-end ====
  // ==== data-kinds ====
  // ==== end data-kinds ====
  // ==== named-events ====
  // ==== end named-events ====
  // ==== save-format ====
  // ==== end save-format ====
  // ==== slots ====
  // ==== end slots ====
  // ==== loading ====
  // ==== end loading ====
  // ==== remote-players ====
  // ==== end remote-players ====
  // ==== dropped-files ====
  // ==== end dropped-files ====
  // ==== item-helpers ====
  // ==== end item-helpers ====
  // ==== clock ====
  // ==== end clock ====
  // ==== input ====
  // ==== end input ====
  // ==== reload ====
  // ==== end reload ====
  (void)sizeof(M);
}
