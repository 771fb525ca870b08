#pragma once
// A mouse button binding: `button` 0 is the left and 2 the right button (the
// codes the input side produces; 1 has a highlight glyph of its own). It is
// drawn as the mouse body (cell (0, 0)) with the button's highlight: cell
// (4, 4) for button 1, else cell (4, 0), mirrored for button 2. A blinking
// key (`flash_ct` 0 or more) shows the highlight on 30 of every 60 draws;
// `flash_ct` -1 shows it steadily. save writes the button as one byte (so
// only its low 8 bits survive); load reads it and makes the key steady.

#include <cstdint>

#include "orvexfl/controls/AbstractKey.hpp"

namespace orvexfl::bindings {

class MouseKey : public AbstractKey {
 public:
  RT_CLASS(MouseKey)

  static constexpr int32_t LEFT = 0;
  static constexpr int32_t MIDDLE = 1;
  static constexpr int32_t RIGHT = 2;
  static constexpr int32_t WHEEL = 30;

  explicit MouseKey(int32_t button, bool flash = false);
  explicit MouseKey(rt::EmptyTag) {}

  int32_t button = 0;
  int32_t flash_ct = -1;

  int32_t getKeyX() override { return 0; }
  int32_t getKeyY() override { return 0; }
  void draw(const rt::Ref<TileLayer>& layer, double x, double y) override;
  void drawButton(const rt::Ref<TileLayer>& layer, double x, double y);
  void save(const rt::Ref<rt::io::Output>& out) override;
  void load(const rt::Ref<rt::io::Input>& in) override;
  int32_t hashCode() override { return button; }
  bool equals(const rt::Dynamic& other) override;
};

}  // namespace orvexfl::bindings
