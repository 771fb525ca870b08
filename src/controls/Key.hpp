#pragma once
// The contract of a key binding: one physical input (a keyboard key, a mouse
// button, a gamepad button or one direction of a gamepad axis) held as a
// small value object. Bindings are the keys of the per-device binding tables,
// so they hash and compare by value; they write and read their own bytes
// when the bindings are stored, and draw their own glyph into a tile layer.
// An interface; its class record is "com.tamsinvoll.controls.Key".

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace orvexfl {
class TileLayer;
}

namespace controls {

class Key {
 public:
  virtual ~Key() = default;

  virtual void draw(const rt::Ref<orvexfl::TileLayer>& layer, double x, double y) = 0;
  virtual void save(const rt::Ref<rt::io::Output>& out) = 0;
  virtual void load(const rt::Ref<rt::io::Input>& in) = 0;
  virtual int32_t hashCode() = 0;
  virtual bool equals(const rt::Dynamic& other) = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Key>& b);
};

}  // namespace controls
