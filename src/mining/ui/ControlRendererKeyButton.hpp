#pragma once
// A binding row of the controls screen: the action's name (right-aligned in
// 64) and the key bound to it in the screen's working copy, drawn by a key
// image at (78, 16) ("none" when the action has no key). Built at double
// size (92 x 32) and scaled by 0.5 with halved hit bounds, so it fills a
// 46 x 16 cell. `last` is the key the image shows.
//
// While on the stage it follows the screen's "key_changed":
// - for its own action: the image shows the event's key; with no key it is
//   hidden while the action's capture runs, and shows "none" otherwise (a
//   capture of a key-less action that ended without a key);
// - for another action or none: the row reads its action's key from the
//   screen's current working copy and redraws when it is another key object
//   than `last` (a key taken by another action, a page switch, a reset).

#include "controls/KeyRenderer.hpp"
#include "mining/ui/KeyEvent.hpp"
#include "mining/ui/StringButton.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {
class Controls;
}

namespace mining::ui::_ControlRenderer {

class KeyButton : public StringButton {
 public:
  RT_CLASS(KeyButton)

  KeyButton(const rt::Ref<Controls>& controls, const rt::String& action, double x, double y);
  explicit KeyButton(rt::EmptyTag) : StringButton(rt::EmptyTag{}) {}

  rt::Ref<controls::KeyRenderer> key;
  rt::Ref<orvexfl::bindings::AbstractKey> last;

  rt::Ref<Controls> get_controls() const;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void keyChanged(const rt::Ref<KeyEvent>& e);

 private:
  void show(const rt::Ref<orvexfl::bindings::AbstractKey>& k);
  rt::WeakRef<Controls> controls_;
  rt::Subscription changed_;
};

}  // namespace mining::ui::_ControlRenderer
