#pragma once
// A keyboard key binding: `key` is the platform's classic key code (-1 for
// no key) and `mutable` the key's observable look in the current language's
// keyboard layout (a Key with a cap size type 0 to 2, a text and an optional
// arrow icon), shared by every keyboard key of the same name through
// Lang.key_cache, so drawn keys follow a language change.
//
// Codes below 1 and codes above 32,767 (which the stored form's signed
// 16 bits cannot hold) make no key: `key` -1 and no `mutable`. save writes
// the code as a signed 16-bit number, a `key` set above 32,767 by name as 0;
// load reads one and runs setKey, a stored code below 1 as -1 (a key named
// "?").
//
// The cap is cell (type + 1, 0) of the key sheet (getKeyX), or the next
// wider cap of that row when the key's text, with a pixel free on each
// side, is wider than that cap's face (the cap less its two-pixel rim,
// measured from the sheet): a layout's long text ("Shift" on a medium cap)
// stays on its cap in every language. The text is drawn by
// drawText as a text sprite child of the layer, and an "up_arrow",
// "down_arrow", "left_arrow" or "right_arrow" icon adds the arrow of cell
// (3, 4) turned by 0, pi, pi/2 or -pi/2.

#include <cstdint>

#include "orvex/common/Key.hpp"
#include "orvex/common/MutableKey.hpp"
#include "orvexfl/controls/AbstractKey.hpp"

namespace orvexfl::bindings {

class KeyboardKey : public AbstractKey {
 public:
  RT_CLASS(KeyboardKey)

  // The grey of key texts (205, 205, 205).
  static constexpr int32_t TEXT_COLOR = 0xCDCDCD;
  // The highest code a keyboard key keeps.
  static constexpr int32_t MAX_CODE = 32767;

  explicit KeyboardKey(int32_t code);
  explicit KeyboardKey(rt::EmptyTag) {}

  int32_t key = -1;
  rt::Ref<orvex::common::MutableKey> mutable_;  // "mutable" by name

  void setKey(int32_t code);
  static rt::String getKeyName(int32_t code);

  int32_t getKeyX() override;
  int32_t getKeyY() override { return 0; }
  void draw(const rt::Ref<TileLayer>& layer, double x, double y) override;
  void save(const rt::Ref<rt::io::Output>& out) override;
  void load(const rt::Ref<rt::io::Input>& in) override;
  int32_t hashCode() override { return key; }
  bool equals(const rt::Dynamic& other) override;

  // Adds a text sprite of the observable text, centred on the cell around
  // (x, y) (one pixel above the middle), to the layer; a null text draws
  // nothing. Returns the sprite (null for no text).
  static rt::Ref<platform::display::DisplayObject> drawText(const rt::Ref<TileLayer>& target,
                                                            const rt::Ref<orvex::common::mutables::Mutable>& text,
                                                            double x, double y, int32_t color = TEXT_COLOR);

 private:
  rt::Ref<orvex::common::Key> currentKey();
};

}  // namespace orvexfl::bindings
