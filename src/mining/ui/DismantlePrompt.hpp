#pragma once
// The dismantle prompt: a text naming the structure over the requirements
// its building took, given back into an inventory when the player accepts.
// Arguments in order: the text, the container it is shown in, the player,
// the structure's name, the inventory refunded into, the requirements and
// the action run on accepting. `confirmText` (set afterwards, may stay null)
// is a question asked first: `accept` then shows it in a `Prompt` on the
// message layer, whose confirmation runs `doAccept`.
//
// `doAccept` goes ahead only while `isValid` (when set) answers true — the
// structure may have been taken down meanwhile, and a refund for nothing
// would make items out of thin air; otherwise it just closes. Going ahead,
// it gives back each "item" requirement by its count (not those with
// consume="false": building never took them), keeps what it gave in
// `returned` and shows it as item popups, runs the action and closes.
// `cancel` closes without anything.
//
// Interim: not drawn (the crafting windows come later); every prompt made is
// recorded in `opened` while a test has set it.

#include "mining/ui/Prompt.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class DismantlePrompt : public platform::display::Sprite {
 public:
  RT_CLASS(DismantlePrompt)

  DismantlePrompt(const rt::Dynamic& text, const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& player,
                  const rt::Dynamic& name, const rt::Dynamic& inventory, const rt::Dynamic& reqs,
                  const rt::Ref<rt::Function>& onAccept);
  explicit DismantlePrompt(rt::EmptyTag) {}

  rt::Dynamic text;
  rt::Ref<rt::Object> container;
  rt::Ref<rt::Object> player;
  rt::Dynamic name;
  rt::Dynamic inventory;
  rt::Dynamic reqs;
  rt::Ref<rt::Function> onAccept;
  // The extra question (an observable text), or null.
  rt::Ref<orvex::common::mutables::Mutable> confirmText;
  // Asked by `doAccept` (no arguments, a Bool); null: always valid.
  rt::Ref<rt::Function> isValid;
  // What `doAccept` gave back: `ItemCt` records.
  rt::Ref<rt::DynArray> returned;
  // The question shown by `accept`, while it is open.
  rt::Ref<Prompt> question;

  static rt::Ref<rt::Array<rt::Ref<DismantlePrompt>>> opened;

  void accept();
  void doAccept();
  void cancel();
  void close();
};

}  // namespace mining::ui
