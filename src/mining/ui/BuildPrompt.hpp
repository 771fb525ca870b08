#pragma once
// The cost prompt shown before something is built, placed, planted or
// jumped to: a text naming the structure over the list of ingredients (held
// against needed, red while short), an accept button and a second button
// ("cancel", or "remove" when the opener gives a remove action).
//
// Construction (text, parent, player, name, inventory, requires, onAccept,
// onRemove, yes, no): every "{structure}" of the text is replaced by `name`
// when that is given; `yes` labels the accept button (null: "build" of
// "actions"), `no` the second (null: `getNo()`). The window is 114 wide; the
// text and the ingredient list are 106 wide at x 4, the buttons at x 4 and
// x 70 under the list. With a remove action a close button stands at
// (114, 0), so the window can be left without removing.
//
// `accept`: when every ingredient is held once (`canBuild`), takes each
// requirement from the inventory, records what it took in `taken` (one item
// count per definition taken, an alternate's share too, so an opener can
// refund exactly that), runs `onAccept` and closes; with `acceptCancelClose`
// set the opener's `onClose` is cleared first, so that action only runs when
// the prompt is left without accepting. Otherwise nothing is taken, the
// "ingredients" warning shows with the "warning" sound and the prompt
// closes. A prompt is answered once: a second accept does nothing.
// `remove` runs `onRemove` (when set) and closes; `cancel` closes, running
// an installed `onClose` at once.
//
// A requirement whose count is 0 or less needs nothing and never divides.
// Every prompt made is recorded in `opened` while a test has set it.

#include "controls/ClickableWindow.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class BuildPrompt : public controls::ClickableWindow {
 public:
  RT_CLASS(BuildPrompt)

  static constexpr double WIDTH = 114;
  static constexpr double TEXT_WIDTH = 106;

  BuildPrompt(const rt::Dynamic& text, const rt::Ref<rt::Object>& parent, const rt::Ref<rt::Object>& player,
              const rt::Dynamic& name, const rt::Dynamic& inventory, const rt::Dynamic& requires_,
              const rt::Ref<rt::Function>& onAccept, const rt::Ref<rt::Function>& onRemove = nullptr,
              const rt::Dynamic& yes = rt::Dynamic(), const rt::Dynamic& no = rt::Dynamic());
  explicit BuildPrompt(rt::EmptyTag) : controls::ClickableWindow(nullptr) {}

  // What the opener passed: the text before replacement, the name, the
  // accept label (null: the default).
  rt::Dynamic text;
  rt::Dynamic name;
  rt::Dynamic label;
  rt::Ref<rt::Object> player;
  rt::Ref<item::BaseInventory> inventory;
  // The requirements (an array of Requirement), shown and taken in order.
  rt::Dynamic reqs;
  rt::Ref<rt::Function> onAccept;
  rt::Ref<rt::Function> onRemove;
  bool acceptCancelClose = false;
  // What `accept` took: `ItemCt` records, appended in requirement order.
  rt::Ref<rt::DynArray> taken;
  // Set by the first accept, remove or cancel; later ones do nothing.
  bool answered = false;

  // The shown parts: the text, the ingredient list and the buttons.
  rt::Ref<MyFormattedText> textField;
  // The text as shown, the name put in.
  rt::String shownText;
  rt::Ref<platform::display::Sprite> list;
  rt::Ref<TextButton> yesButton;
  rt::Ref<TextButton> noButton;
  rt::Ref<rt::Object> closeButton;
  // The line of the buttons.
  double buttonY = 0;

  static rt::Ref<rt::Array<rt::Ref<BuildPrompt>>> opened;

  virtual double addReqs(const rt::Ref<platform::display::Sprite>& sprite, const rt::Ref<rt::Object>& player,
                         double x, double y, double width);
  virtual rt::Ref<orvex::common::mutables::Mutable> getNo();
  // True when the ingredients were taken and the action run.
  virtual bool accept();
  bool canBuild();
  void remove();
  void cancel();

 protected:
  // The parts laid out before the window exists (its frame depends on them).
  struct Layout {
    rt::Ref<MyFormattedText> text;
    rt::String shown;
    rt::Ref<platform::display::Sprite> list;
    double buttonY = 0;
    rt::Ref<rt::Object> frame;
  };
  // Lays the text and the list out: the list counted against `inventory`
  // (held/needed) or, without one, as the amounts times `multiplier`.
  static Layout layout(const rt::Dynamic& text, const rt::Dynamic& name, const rt::Ref<rt::Object>& player,
                       const rt::Ref<item::BaseInventory>& inventory, const rt::Dynamic& reqs, double multiplier);
  static rt::Ref<orvex::common::mutables::Mutable> asText(const rt::Dynamic& v);
  static rt::Ref<item::BaseInventory> asInventory(const rt::Dynamic& v);

  BuildPrompt(Layout layout, const rt::Dynamic& text, const rt::Ref<rt::Object>& parent,
              const rt::Ref<rt::Object>& player, const rt::Dynamic& name, const rt::Dynamic& inventory,
              const rt::Dynamic& requires_, const rt::Ref<rt::Function>& onAccept,
              const rt::Ref<rt::Function>& onRemove, const rt::Dynamic& yes,
              const rt::Ref<orvex::common::mutables::Mutable>& no);

  // Shows the red "ingredients" warning with the "warning" sound.
  static void refuse(const rt::Ref<platform::display::DisplayObjectContainer>& parent);
  void addButton(const rt::Ref<TextButton>& button);
};

}  // namespace mining::ui
