#pragma once
// A gamepad button binding: `key` is the platform's gamepad button number
// (0 A, 1 B, 2 X, 3 Y, 4 BACK, 5 GUIDE, 6 START, 7 LEFT_STICK,
// 8 RIGHT_STICK, 9 LEFT_SHOULDER, 10 RIGHT_SHOULDER, 11-14 D-pad up, down,
// left, right) and (`key_x`, `key_y`) its glyph cell, set together by
// setKey; any other button shows the plain cap of cell (3, 0). save writes
// the button as one byte; load reads one and runs setKey.

#include <cstdint>

#include "orvexfl/controls/AbstractKey.hpp"

namespace orvexfl::bindings {

class ControllerKey : public AbstractKey {
 public:
  RT_CLASS(ControllerKey)

  explicit ControllerKey(int32_t button);
  explicit ControllerKey(rt::EmptyTag) {}

  int32_t key = 0;
  int32_t key_x = 3;
  int32_t key_y = 0;

  void setKey(int32_t button);

  int32_t getKeyX() override { return key_x; }
  int32_t getKeyY() override { return key_y; }
  void save(const rt::Ref<rt::io::Output>& out) override;
  void load(const rt::Ref<rt::io::Input>& in) override;
  int32_t hashCode() override { return key; }
  bool equals(const rt::Dynamic& other) override;
};

}  // namespace orvexfl::bindings
