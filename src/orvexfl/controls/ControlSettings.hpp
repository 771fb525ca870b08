#pragma once
// The bindings of one input device: `key_map` maps key objects (KeyboardKey,
// MouseKey, ControllerKey, AxisKey; matched by hashCode / equals) to action
// names ("up", "select", "attack", or a name with "_alt" for an action's
// second binding).
//
// Stored form, little-endian: entries, then an empty string as terminator.
// An entry is the action (string), the key's full class name (string) and
// the key's own bytes. A string is an unsigned 16-bit byte length and that
// many UTF-8 bytes, 0xFFFF for null.
//
// save skips entries whose action is null or empty (either would read back
// as the terminator and cut the record) and entries whose key is not one of
// the four kinds. load reads one record and leaves the input just after its
// terminator, so a second record can follow; a record without entries
// throws "Empty settings!" (its caller binds the defaults instead). Keys are made only from the four
// stored class names; any other name throws "Unknown key kind: <name>".
// Input that ends inside a record throws the byte input's error. Bindings
// read before a failure stay in the map.

#include "orvex/common/HashMap.hpp"
#include "orvexfl/controls/AbstractKey.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace orvexfl::bindings {

class ControlSettings : public rt::Object {
 public:
  RT_CLASS(ControlSettings)

  static constexpr const char* KEYBOARD_KEY = "com.tamsinvoll.orvexfl.controls.KeyboardKey";
  static constexpr const char* MOUSE_KEY = "com.tamsinvoll.orvexfl.controls.MouseKey";
  static constexpr const char* CONTROLLER_KEY = "com.tamsinvoll.orvexfl.controls.ControllerKey";
  static constexpr const char* AXIS_KEY = "com.tamsinvoll.orvexfl.controls.AxisKey";

  // A copy of map, or a new empty map for null.
  explicit ControlSettings(const rt::Ref<orvex::common::HashMap>& map = nullptr);

  rt::Ref<orvex::common::HashMap> key_map;

  void save(const rt::Ref<rt::io::Output>& out);
  void load(const rt::Ref<rt::io::Input>& in);

  // A blank key of one of the four stored class names (its load fills it);
  // any other name throws "Unknown key kind: " + name.
  static rt::Ref<AbstractKey> makeKey(const rt::String& className);
};

}  // namespace orvexfl::bindings
