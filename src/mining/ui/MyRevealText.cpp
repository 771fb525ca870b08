/*
 * Reveals text a bit more on each stage "enterFrame", at a rate taken from TEXT_SPEED. Joining the
 * stage subscribes the frame handler and leaving it drops the subscription, so the reveal moves
 * only while the text is displayed. Tags the base does not handle go on to the game's shared
 * markup handler.
 */
#include "mining/ui/MyRevealText.hpp"

#include "mining/ui/MyFormattedText.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

// A virtual call made inside the base constructor would not reach this class's setText, so the
// text is set here, where `markup` is recorded too.
MyRevealText::MyRevealText(const rt::Dynamic& container, double width, bool wrap, const rt::String& text,
                           int32_t alignment, bool wordWrap, double linePadding)
    : TileRevealText(container, width, wrap, rt::String(), alignment, wordWrap, linePadding) {
  if (!text.isNull()) setText(text);
}

void MyRevealText::setText(const rt::String& text) {
  markup = text;
  TileRevealText::setText(text);
}

bool MyRevealText::startCustomTag(const rt::String& tag, const rt::String& value, const rt::Ref<GlyphMap>& map,
                                  const rt::Ref<rt::Function>& insert) {
  // The base goes first, so a tag known to both keeps the base's meaning.
  if (TileRevealText::startCustomTag(tag, value, map, insert)) return true;
  return MyFormattedText::myCustomTag(rt::Ref<orvexfl::FormattedTextBase>(this), tag, value, map, insert);
}

void MyRevealText::init(const rt::Ref<rt::Event>& event) {
  // Clearing first means a repeated call still leaves one subscription, and none when there is no
  // stage.
  destroy(event);
  if (rt::Ref<platform::display::Stage> stage = get_stage())
    frame_ = rt::Subscription(stage, rt::Atom("enterFrame"), rt::self(this, &MyRevealText::handle_frame));
}

void MyRevealText::destroy(const rt::Ref<rt::Event>&) { frame_.clear(); }

void MyRevealText::handle_frame(const rt::Ref<rt::Event>&) {
  double s = TEXT_SPEED;
  // The negated comparison also catches NaN; a speed of 0.1 becomes 999999 while exactly 0.125 is
  // kept.
  if (!(s >= 0.125)) s = 999999;
  advanceReveal(orvexfl::OrvexFL::frameTime * s);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::MyRevealText, "com.tamsinvoll.mining.ui.MyRevealText", tiles::TileRevealText)
void mining::ui::MyRevealText::__reflect(rt::ClassBuilder<MyRevealText>& b) {
  using T = MyRevealText;
  b.ctor<rt::Dynamic, double, bool, rt::String, int32_t, bool, double>(rt::opt(rt::String()), rt::opt(0),
                                                                        rt::opt(true), rt::opt(2.0))
      .field("markup", &T::markup)
      .method("startCustomTag", &T::startCustomTag)
      .method("handle_frame", &T::handle_frame);
}
