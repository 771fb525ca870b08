/*
 * Brings up and takes down the world the ride tests run in, and makes the bare players and areas
 * they put there. The application object is made last, after the library reset, the area world and
 * the font cache, and it is the first to go in TearDown.
 */
#include "mining/world/support/RideFixture.hpp"

#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "platform/Lib.hpp"
#include "runtime/ClassInfo.hpp"

namespace ridetest {

Prop::Prop(int32_t x, int32_t y, int32_t w, int32_t h) : TooltipObject(nullptr, x, y) {
  _width = w;
  _height = h;
}

void RideFixture::SetUp() {
  platform::Lib::reset();
  areatest::AreaFixture::begin();
  // Replaces the whole cache, so the one blank font set below is its only entry.
  orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
  orvex::common::Lang::fontCache->set("data/fonts/font.fnt", rt::make<orvex::text::Font>());
  app = rt::make<mining::Main>();
}

void RideFixture::TearDown() {
  app = nullptr;
  areatest::AreaFixture::end();
  orvexfl::DeveloperConsole::end();
  platform::Lib::reset();
}

rt::Ref<mining::Player> RideFixture::player(double x, double y, bool local) {
  auto p = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(x), rt::Dynamic(y));
  // A player without a type starts without health, and a dead player
  // cannot teleport (into or out of an interior).
  p->health = 10;
  // Otherwise the application object never learns of this player.
  if (local) app->player = p;
  return p;
}

rt::Ref<mining::world::Area> RideFixture::area(int32_t loop) {
  auto a = rt::make<mining::world::Area>(rt::String(), loop);
  a->init();
  return a;
}

}  // namespace ridetest

RT_REGISTER(ridetest::Prop, "ridetest.Prop", mining::world::TooltipObject)
void ridetest::Prop::__reflect(rt::ClassBuilder<Prop>& b) { b.field("action", &Prop::action); }
