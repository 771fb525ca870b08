#pragma once
// The dismantle prompt: the reverse of the build prompt. It lists the
// structure's ingredients with the amounts that come back, floor(count x
// percent + 0.5) each (those of 0 are left out), asks "yes" or "no", and on
// "yes" (after the question `confirmText`, when set, accepted in a `Prompt`
// on the message layer) gives those amounts into the inventory, shows them
// as item popups, plays the "item" sound, runs the action and closes.
//
// Construction (text, parent, player, name, inventory, requires, onAccept,
// percent = 0.7); there is no remove action, so the second button only
// closes. The selection starts on "no". The share is kept within 0..1 (a
// larger one would give back more than building took; a negative or
// missing one gives nothing).
//
// `doAccept` gives back once, and only while `isValid` (when set) answers
// true: the structure may have been taken down meanwhile, and a refund for
// nothing would make items out of thin air; otherwise it just closes. An
// inventory that refuses part of the refund gets none of it, the action
// does not run (the structure stays) and the "warning" sound plays.
// Requirements other than items, and items marked consume="false" (building
// never took them), give nothing back. Every prompt made is recorded in
// `opened` while a test has set it.

#include "mining/ui/BuildPrompt.hpp"
#include "mining/ui/Prompt.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class DismantlePrompt : public BuildPrompt {
 public:
  RT_CLASS(DismantlePrompt)

  static constexpr double DEFAULT_PERCENT = 0.7;

  DismantlePrompt(const rt::Dynamic& text, const rt::Ref<rt::Object>& parent, const rt::Ref<rt::Object>& player,
                  const rt::Dynamic& name, const rt::Dynamic& inventory, const rt::Dynamic& requires_,
                  const rt::Ref<rt::Function>& onAccept, double percent = DEFAULT_PERCENT);
  explicit DismantlePrompt(rt::EmptyTag t) : BuildPrompt(t) {}

  double percent = DEFAULT_PERCENT;
  // The extra question (an observable text), or null.
  rt::Ref<orvex::common::mutables::Mutable> confirmText;
  // Asked by `doAccept` (no arguments, a Bool); null: always valid.
  rt::Ref<rt::Function> isValid;
  // What `doAccept` gave back: `ItemCt` records.
  rt::Ref<rt::DynArray> returned;
  // The question shown by `accept`, while it is open.
  rt::Ref<Prompt> question;

  static rt::Ref<rt::Array<rt::Ref<DismantlePrompt>>> opened;

  double addReqs(const rt::Ref<platform::display::Sprite>& sprite, const rt::Ref<rt::Object>& player, double x,
                 double y, double width) override;
  rt::Ref<orvex::common::mutables::Mutable> getNo() override;
  // Asks the question first when there is one; true when given back at once.
  bool accept() override;
  void doAccept();
  void close() override;
};

}  // namespace mining::ui
