/*
 * Writes a table of key bindings to a byte stream and reads it back. save tags each key with a
 * class name, and load hands that name to makeKey for a blank key of the right kind, which then
 * reads its own bytes. The order of action, name and key bytes has to stay the same in both.
 */
#include "orvexfl/controls/ControlSettings.hpp"

#include <vector>

#include "orvexfl/controls/AxisKey.hpp"
#include "orvexfl/controls/ControllerKey.hpp"
#include "orvexfl/controls/KeyboardKey.hpp"
#include "orvexfl/controls/MouseKey.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl::bindings {

// Cloning keeps bindings added by a later load out of the caller's map.
ControlSettings::ControlSettings(const rt::Ref<orvex::common::HashMap>& map)
    : key_map(map ? map->clone() : rt::make<orvex::common::HashMap>()) {}

namespace {

// The stored class name of a key of the four kinds, or null.
const char* storedName(const rt::Dynamic& key) {
  // Null marks a key that makeKey could not rebuild, and save leaves it out.
  if (key.as<KeyboardKey>()) return ControlSettings::KEYBOARD_KEY;
  if (key.as<MouseKey>()) return ControlSettings::MOUSE_KEY;
  if (key.as<ControllerKey>()) return ControlSettings::CONTROLLER_KEY;
  if (key.as<AxisKey>()) return ControlSettings::AXIS_KEY;
  return nullptr;
}

}  // namespace

rt::Ref<AbstractKey> ControlSettings::makeKey(const rt::String& name) {
  // A null name becomes an empty view, which matches no kind and ends in the throw.
  const std::string_view n = name.isNull() ? std::string_view() : name.view();
  if (n == KEYBOARD_KEY) return rt::make<KeyboardKey>(rt::EmptyTag{});
  if (n == MOUSE_KEY) return rt::make<MouseKey>(rt::EmptyTag{});
  if (n == CONTROLLER_KEY) return rt::make<ControllerKey>(rt::EmptyTag{});
  if (n == AXIS_KEY) return rt::make<AxisKey>(rt::EmptyTag{});
  rt::throwString("Unknown key kind: " + rt::Dynamic(name).toString());
}

void ControlSettings::save(const rt::Ref<rt::io::Output>& out) {
  if (!out || !key_map) rt::throwNullReference();
  struct Entry {
    rt::Ref<AbstractKey> key;
    const char* kind;
    rt::String action;
  };
  // Entries are gathered first, so nothing is written until the walk over the map is done.
  std::vector<Entry> entries;
  key_map->forEach([&](const rt::Dynamic& k, const rt::Dynamic& v) {
    // A value that is not a string counts as a null action and is skipped too.
    const rt::String action = v.isString() ? v.rawString() : rt::String();
    if (action.isNull() || action.view().empty()) return;  // would read back as the end
    const char* kind = storedName(k);
    if (!kind) return;
    entries.push_back({k.as<AbstractKey>(), kind, action});
  });
  for (const Entry& e : entries) {
    out->writeStr(e.action);
    out->writeStr(rt::String(e.kind));
    e.key->save(out);
  }
  // Written even when no entry was, in which case load rejects the record as empty.
  out->writeStr(rt::String(""));
}

void ControlSettings::load(const rt::Ref<rt::io::Input>& in) {
  if (!in || !key_map) rt::throwNullReference();
  // first is true only for the opening read, which separates an empty record from the normal end
  // of a filled one.
  for (bool first = true;; first = false) {
    const rt::String action = in->readStr();
    if (action.isNull() || action.view().empty()) {
      // A record without a single binding is no usable table: the caller
      // binds the defaults instead.
      if (first) rt::throwString(rt::String("Empty settings!"));
      return;
    }
    rt::Ref<AbstractKey> key = makeKey(in->readStr());
    // The key must be filled before it enters the map, since its hash comes from the loaded
    // fields: a blank AxisKey hashes to 100, one loaded as axis 2 to 102.
    key->load(in);
    // The map is not cleared beforehand, so bindings for other keys stay.
    key_map->set(rt::Dynamic(key), rt::Dynamic(action));
  }
}

}  // namespace orvexfl::bindings

RT_REGISTER(orvexfl::bindings::ControlSettings, "com.tamsinvoll.orvexfl.controls.ControlSettings", rt::Object)
void orvexfl::bindings::ControlSettings::__reflect(rt::ClassBuilder<ControlSettings>& b) {
  using S = ControlSettings;
  b.ctor<rt::Ref<orvex::common::HashMap>>()
      .field("key_map", &S::key_map)
      .method("save", &S::save)
      .method("load", &S::load);
}
