/*
 * Creates bindings and binding tables by looking up their class names at run time, so this code
 * needs no header of the concrete key classes. The four key makers and settings share one creation
 * helper, while keyMap reads the table's map through reflection and event builds a CEvent
 * directly.
 */
#include "controls/KeyKinds.hpp"

#include <initializer_list>
#include <vector>

#include "controls/CEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace controls {

namespace {

rt::Ref<rt::Object> create(const char* name, std::initializer_list<rt::Dynamic> args) {
  // The lookup works only for registered names; an unknown one throws with the name in the
  // message.
  const rt::ClassInfo* ci = rt::ClassInfo::byName(name);
  if (!ci) rt::throwString(rt::String(std::string("Class not found: ") + name));
  // The arguments are copied into a vector that outlives the create call, since Args is given just
  // a pointer and a count.
  std::vector<rt::Dynamic> a(args);
  return ci->create(rt::Args(a.data(), a.size()));
}

}  // namespace

rt::Ref<rt::Object> KeyKinds::keyboard(int32_t code) { return create(KEYBOARD_KEY, {rt::Dynamic(code)}); }

rt::Ref<rt::Object> KeyKinds::mouse(int32_t button) { return create(MOUSE_KEY, {rt::Dynamic(button)}); }

rt::Ref<rt::Object> KeyKinds::controller(int32_t button) { return create(CONTROLLER_KEY, {rt::Dynamic(button)}); }

rt::Ref<rt::Object> KeyKinds::axis(int32_t axis, bool positive) {
  return create(AXIS_KEY, {rt::Dynamic(axis), rt::Dynamic(positive)});
}

rt::Ref<rt::Object> KeyKinds::settings() { return create(CONTROL_SETTINGS, {}); }

rt::Ref<orvex::common::HashMap> KeyKinds::keyMap(const rt::Ref<rt::Object>& settings) {
  static const rt::Atom keyMapName("key_map");
  if (!settings) rt::throwString(rt::String("Null Object Reference"));
  return rt::Reflect::field(rt::Dynamic(settings), keyMapName).as<orvex::common::HashMap>();
}

rt::Ref<rt::Event> KeyKinds::event(rt::Atom type, const rt::String& action) {
  return rt::make<CEvent>(type, action);
}

}  // namespace controls
