#include "mining/effects/Storm.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/Parallax.hpp"
#include "runtime/Reflect.hpp"

namespace mining::effects {

rt::Ref<Storm> Storm::instance;

void Storm::updateLocalWeight() {
  rt::Ref<Main> app = Main::running();
  if (!app || !app->player) return;
  if (rt::Ref<Player> p = rt::as<Player>(app->player)) p->update_weight();

}

void Storm::start(int32_t frames, const rt::Ref<rt::Function>& then) {
  fade = frames;
  if (instance && instance.get() != this) instance->stop(0, nullptr);
  instance = rt::Ref<Storm>(this);
  // The sky's storm-sensitive layers go out while the storm shows.
  renderer::Parallax::setStorm(0);
  updateLocalWeight();
  rt::Ref<rt::Function> done = then ? then : std::exchange(onComplete, nullptr);
  if (done) rt::callFunction(rt::Dynamic(done), {});
}

void Storm::stop(int32_t frames, const rt::Ref<rt::Function>& then) {
  fade = frames;
  if (instance.get() == this) {
    instance = nullptr;
    renderer::Parallax::setStorm(1);
    updateLocalWeight();
  }
  if (then) rt::callFunction(rt::Dynamic(then), {});
}

}  // namespace mining::effects

RT_REGISTER(mining::effects::Storm, "com.tamsinvoll.mining.effects.Storm", rt::Object)
void mining::effects::Storm::__reflect(rt::ClassBuilder<Storm>& b) {
  using C = Storm;
  b.ctor<>()
      .field("fade", &C::fade)
      .field("renderer", &C::renderer)
      .field("power", &C::power)
      .field("theta", &C::theta)
      .field("velocity", &C::velocity)
      .field("frames", &C::frames)
      .field("onComplete", &C::onComplete)
      .method("start", &C::start, rt::opt(0), rt::opt(rt::Ref<rt::Function>()))
      .method("stop", &C::stop, rt::opt(0), rt::opt(rt::Ref<rt::Function>()))
      .staticField("instance", &C::instance);
}
