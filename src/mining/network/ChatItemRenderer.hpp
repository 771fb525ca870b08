#pragma once
// The row renderer of the chat list: a row is a plain sprite holding the chat
// line's prepared text (the same display, never copied), so scrolling and
// rebuilding the list do no text work. Rows are 128 wide; a line's row is
// its `height` high, an empty row half the current font's rounded line
// height.

#include "controls/ListItemRenderer.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::network {

class ChatItemRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(ChatItemRenderer)

  static constexpr double WIDTH = 128;

  ChatItemRenderer() = default;

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;

  // The current font's line height rounded to a whole number (0 without a font).
  static double lineHeight();
};

}  // namespace mining::network
