#pragma once
// The speech window: a modal framed window that types out one text
// (MyRevealText, 192 wide, at 4, 4), shows the rest at the first confirm and
// closes at the next; cancel closes it at once. A speaker (anything with
// `beginSpeak` and `endSpeak`; a Player speaks natively) is told
// `beginSpeak` when the box reaches the stage, `endSpeak(false)` when the
// last character shows and `endSpeak(true)` when the box leaves the stage.
// An object lacking either member is no speaker. A box spoken by a Player
// sits at the bottom of its parent, every other one at the top, unless a
// vertical placement is given (`yAlign`, 0 top to 1 bottom: a message over
// a window that fills the screen stands in its middle, off its title). The
// frame comes from `Main.window_factory` (200 x the text's height + 9: the
// text at y 4 ends a pixel above the frame's 4-pixel border, where + 6 put
// its last line's descenders on the border); without a factory the box has
// no frame. `onClose` runs once, after the box has
// slid out and left its parent: event scripts pass their continuation.
//
// show(text, speaker, onClose, dark) is how the game opens one: the box is
// made over the application's container, added to its UI layer and kept in
// `open` (oldest first) until it closes. A box that is not on the stage
// (no application) closes at once.

#include <cstdint>
#include <string>
#include <string_view>

#include "controls/ClickableWindow.hpp"
#include "mining/ui/MyRevealText.hpp"
#include "orvex/text/Font.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class DialogueBox : public controls::ClickableWindow {
 public:
  RT_CLASS(DialogueBox)

  DialogueBox(const rt::Ref<rt::Object>& parent, const rt::String& text, const rt::Ref<rt::Function>& onClose,
              const rt::Dynamic& speaker, bool dark = true, const rt::Ref<orvex::text::Font>& font = nullptr,
              double yAlign = -1);
  explicit DialogueBox(rt::EmptyTag) : ClickableWindow(nullptr) {}

  rt::Ref<MyRevealText> text;
  rt::Dynamic speaker;  // null, or a speaking object
  rt::String markup;    // the text the box was given

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void onEmptySelect() override;
  void onCancel() override;
  // Slides out and closes; a box without a parent closes at once.
  void close() override;

  // The speaker, or null for an object without both speaking members.
  static rt::Dynamic speakerOf(const rt::Dynamic& who);
  // `s` spliced into a box's markup shows as it is: "[" opens a tag there,
  // "[[" is a plain "[".
  static std::string plainInMarkup(std::string_view s);

  // Opens a box on the application's UI layer and records it in `open`.
  static rt::Ref<DialogueBox> show(const rt::String& text, const rt::Dynamic& speaker = rt::Dynamic(),
                                   const rt::Ref<rt::Function>& onClose = nullptr, bool dark = true);
  // The boxes opened with show and not yet closed, oldest first; null
  // until the first.
  static rt::Ref<rt::Array<rt::Ref<DialogueBox>>> open;

 private:
  DialogueBox(const rt::Ref<MyRevealText>& laidOut, const rt::Ref<rt::Object>& parent, const rt::String& line,
              const rt::Ref<rt::Function>& onClose, const rt::Dynamic& speaker, bool dark, double yAlign);
  static rt::Ref<MyRevealText> makeText(const rt::Ref<rt::Object>& parent, const rt::String& line,
                                        const rt::Ref<orvex::text::Font>& font);
  void forget();
};

}  // namespace mining::ui
