#pragma once
// The base of every key binding kind (keyboard key, mouse button, gamepad
// button, gamepad axis direction). It has no fields; the kinds override the
// seven virtual operations. The base answers glyph cell (0, 0), draws that
// cell, saves and loads nothing, hashes to 0 and equals nothing.
//
// `key_bitmap` is the key-cap sheet, a grid of equal glyph cells addressed
// by (column, row); the application layer sets it at start-up from
// "data/ui/keys.png", and it is null before that. drawKey appends one cell
// to a tile layer's batch with its centre at (x, y), mirrored horizontally
// when asked and turned by a rotation in radians: the 2 x 2 transform is
// (s, 0, 0, 1) for a rotation of exactly 0, else (s cos r, -s sin r, sin r,
// cos r), with s = -1 when mirrored. Drawing without a sheet or into a null
// layer throws "Null Object Reference".
//
// The package's classes are reflected as "com.tamsinvoll.orvexfl.controls.*";
// the C++ namespace is orvexfl::bindings (a nested `controls` would hide the
// top-level controls package inside orvexfl).

#include <cstdint>

#include "controls/Key.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TileLayer.hpp"

namespace orvexfl::bindings {

class AbstractKey : public rt::Object, public ::controls::Key {
 public:
  RT_CLASS(AbstractKey)

  AbstractKey() = default;
  explicit AbstractKey(rt::EmptyTag) {}

  static rt::Ref<AutoTileBitmap> key_bitmap;

  virtual int32_t getKeyX() { return 0; }
  virtual int32_t getKeyY() { return 0; }
  void draw(const rt::Ref<TileLayer>& layer, double x, double y) override;
  void save(const rt::Ref<rt::io::Output>&) override {}
  void load(const rt::Ref<rt::io::Input>&) override {}
  int32_t hashCode() override { return 0; }
  bool equals(const rt::Dynamic&) override { return false; }

  static void drawKey(const rt::Ref<TileLayer>& layer, double x, double y, int32_t keyX, int32_t keyY,
                      bool flip = false, double rotation = 0);
};

}  // namespace orvexfl::bindings
