/*
 * Makes the queued-tile record known to the runtime's reflection under its registered name; the
 * constructor's type list has to follow the argument order of the C++ constructor.
 */
#include "mining/renderer/ParallaxData.hpp"

RT_REGISTER(mining::renderer::_Parallax::Data, "com.tamsinvoll.mining.renderer._Parallax.Data", rt::Object)
void mining::renderer::_Parallax::Data::__reflect(rt::ClassBuilder<Data>& b) {
  using C = Data;
  b.ctor<rt::Ref<orvexfl::AutoTileBitmap>, int32_t, int32_t, int32_t, int32_t, rt::String, bool>()
      .field("b", &C::b)
      .field("x", &C::x)
      .field("y", &C::y)
      .field("offX", &C::offX)
      .field("offY", &C::offY)
      .field("cap", &C::cap)
      .field("loop", &C::loop);
}
