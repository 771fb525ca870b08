#pragma once
// The cost prompt: a text over a list of requirements, taken from an
// inventory when the player accepts. Arguments in order: the text, the
// container it is shown in, the player, the name put for "{structure}",
// options, the inventory paid from, the requirements, the action run on
// accepting, options, the confirm button's label, options.
//
// `accept` is the player's confirmation: when every requirement is met in
// the inventory it takes them, appends what it took to `taken` (one item
// count per definition taken, the alternate item of a requirement too, so a
// refund can give back exactly that), takes the prompt off the screen and
// runs the action; otherwise it shows the "ingredients" warning and stays.
// `cancel` takes it off and runs `onCancel` (when set). A prompt is answered
// once: `accept` and `cancel` after an acceptance or a cancel do nothing.
//
// Interim: not drawn (the crafting windows come later); every prompt made is
// recorded in `opened` while a test has set it. `confirm` is the older
// confirmation that checks and takes nothing (the jump cost and the placing
// cost still use it).

#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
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
  // Run once by `cancel`; may be null.
  rt::Ref<rt::Function> onCancel;
  // The prompt's remove action (a blueprint's prompt removes the blueprint);
  // run once by `remove`, which answers the prompt. May be null.
  rt::Ref<rt::Function> onRemove;
  // What `accept` took: `ItemCt` records, appended in requirement order.
  rt::Ref<rt::DynArray> taken;
  // Set by the first successful `accept` or `cancel`; later ones do nothing.
  bool answered = false;

  // Every prompt made while not null (tests set it).
  static rt::Ref<rt::Array<rt::Ref<BuildPrompt>>> opened;

  // Whether every requirement is met in the inventory.
  bool canAccept();
  // Takes the requirements and runs the action, or warns (see the header).
  // True when accepted.
  bool accept();
  void cancel();
  void remove();
  void confirm();
  void close();
};

}  // namespace mining::ui
