#pragma once
// Steps a window's own animations (its slide in or out, a fade) by hand
// until none runs, for windows that are not on a stage.

#include <utility>

#include "lerp/LerpSpriteBase.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/DefaultButtonFactory.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "runtime/Ref.hpp"

namespace model_test {

inline void settle(lerps::LerpSpriteBase* w) {
  for (int i = 0; i < 200 && w && w->tracks; ++i) w->advanceFrame(1);
}

template <class T>
void settle(const rt::Ref<T>& w) {
  settle(static_cast<lerps::LerpSpriteBase*>(w.get()));
}

// Plain button looks while a test runs without the game's skins (close
// buttons ask the application's button factory); the earlier factory comes
// back at the end of the scope.
class PlainButtonLooks {
 public:
  PlainButtonLooks()
      : saved_(std::exchange(orvexfl::Application::button_factory,
                             rt::make<orvexfl::DefaultButtonFactory>(rt::make<orvexfl::SolidDrawableFactory>(0x808080),
                                                                     rt::make<orvexfl::SolidDrawableFactory>(0xA0A0A0)))) {}
  ~PlainButtonLooks() { orvexfl::Application::button_factory = saved_; }
  PlainButtonLooks(const PlainButtonLooks&) = delete;
  PlainButtonLooks& operator=(const PlainButtonLooks&) = delete;

 private:
  rt::Ref<rt::Object> saved_;
};

}  // namespace model_test
