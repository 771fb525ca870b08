#pragma once
// The count prompt of an item: shows the item and a text and asks how many,
// from 1 up to a maximum; confirming hands the count to the callback, once.
//
// Interim: nothing is drawn; the prompt keeps what it was made with and
// answers `choose(n)` (n clamped to 0 .. maximum, then the callback, then
// close) and `close`. While a test has set `opened`, every prompt made is
// appended to it.

#include <cstdint>

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class ItemCountPrompt : public platform::display::Sprite {
 public:
  RT_CLASS(ItemCountPrompt)

  // (UI layer, item, maximum, text, callback(count)).
  ItemCountPrompt(const rt::Dynamic& layer, const rt::Dynamic& item, int32_t max, const rt::Dynamic& text,
                  const rt::Ref<rt::Function>& callback);
  explicit ItemCountPrompt(rt::EmptyTag) {}

  rt::Dynamic item;
  int32_t max = 0;
  rt::Dynamic text;
  rt::Ref<rt::Function> callback;

  // The count chosen (clamped) goes to the callback, then the prompt closes.
  void choose(int32_t count);
  // Off the parent; the callback is dropped unused.
  void close();

  static rt::Ref<rt::Array<rt::Ref<ItemCountPrompt>>> opened;
};

}  // namespace mining::ui
