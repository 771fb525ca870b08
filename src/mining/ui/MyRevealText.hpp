#pragma once
// The game's typewriter text: the tile revealed text with the game's markup
// tags (MyFormattedText::myCustomTag). Its reveal is driven by the stage's
// own "enterFrame" with the frame hub's delta (OrvexFL.frameTime), so a
// dialogue keeps typing while an open window pauses the world; the base's
// frame-hub listener is never registered. The listener exists exactly while
// the text is on the stage.
//
// Like every tile text, the constructor hands its base no text and sets the
// text itself at its end. `markup` keeps the text last set.

#include <cstdint>

#include "runtime/Subscription.hpp"
#include "tiles/TileRevealText.hpp"

namespace mining::ui {

class MyRevealText : public tiles::TileRevealText {
 public:
  RT_CLASS(MyRevealText)

  MyRevealText(const rt::Dynamic& container, double width, bool wrap, const rt::String& text = rt::String(),
               int32_t alignment = 0, bool wordWrap = true, double linePadding = 2);
  explicit MyRevealText(rt::EmptyTag) : TileRevealText(rt::EmptyTag{}) {}

  rt::String markup;  // the text last set

  void setText(const rt::String& text) override;
  bool startCustomTag(const rt::String& tag, const rt::String& value, const rt::Ref<GlyphMap>& map,
                      const rt::Ref<rt::Function>& insert) override;
  // "addedToStage": listens to the stage's "enterFrame" (once).
  void init(const rt::Ref<rt::Event>& event) override;
  // "removedFromStage": stops listening.
  void destroy(const rt::Ref<rt::Event>& event) override;
  // One frame: TEXT_SPEED x OrvexFL.frameTime more (everything at once
  // when TEXT_SPEED is below 0.125).
  void handle_frame(const rt::Ref<rt::Event>& event);

  // Whether the stage's frames drive the reveal now.
  bool __listening() const { return frame_.active(); }

 private:
  rt::Subscription frame_;
};

}  // namespace mining::ui
