#pragma once
// The cost prompt: a text over a list of requirements, taken from an
// inventory when the player confirms. Arguments in order: the text, the
// container it is shown in, the player, the name put for "{structure}",
// options, the inventory paid from, the requirements, the action run on
// confirming, options, the confirm button's label, options.
//
// Interim: not drawn and no requirement check yet (the crafting windows come
// later); `confirm` takes the prompt off the screen and runs the action.

#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class BuildPrompt : public platform::display::Sprite {
 public:
  RT_CLASS(BuildPrompt)

  BuildPrompt(const rt::Dynamic& text, const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& player,
              const rt::Dynamic& name, const rt::Dynamic& options1, const rt::Dynamic& inventory,
              const rt::Dynamic& reqs, const rt::Ref<rt::Function>& onAccept, const rt::Dynamic& options2,
              const rt::Dynamic& label, const rt::Dynamic& options3);
  explicit BuildPrompt(rt::EmptyTag) {}

  rt::Dynamic text;
  rt::Ref<rt::Object> container;
  rt::Ref<rt::Object> player;
  rt::Dynamic name;
  rt::Dynamic inventory;
  rt::Dynamic reqs;
  rt::Ref<rt::Function> onAccept;
  rt::Dynamic label;

  void confirm();
  void close();
};

}  // namespace mining::ui
