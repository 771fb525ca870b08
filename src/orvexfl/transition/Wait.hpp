#pragma once
// An invisible transition on the transition layer that closes after a number
// of frames, stepping the animations of a list of sprites meanwhile (each
// whose canAdvanceModal() holds, by OrvexFL.frameTime). It counts down by
// that delta itself, whatever its frameSpeed and the static LerpSprite
// priority; with frames 0 or below it never closes by itself. Confirm calls
// `onSelect` and then closes; cancel only closes (both through doClose,
// which runs `onClose`).

#include "lerp/LerpSpriteBase.hpp"
#include "orvexfl/transition/Transition.hpp"
#include "runtime/Array.hpp"

namespace orvexfl::transition {

class Wait : public Transition {
 public:
  RT_CLASS(Wait)

  using Sprites = rt::Array<rt::Ref<lerps::LerpSpriteBase>>;

  Wait(double frames, const rt::Ref<rt::Function>& onClose, const rt::Ref<Sprites>& sprites = nullptr,
       const rt::Ref<rt::Function>& onSelect = nullptr);

  double frames = 0;
  rt::Ref<Sprites> sprites;
  rt::Ref<rt::Function> onSelect;

  void handle_frame(const rt::Ref<rt::Event>& event) override;
  void onEmptySelect() override;
  void onCancel() override;
};

}  // namespace orvexfl::transition
