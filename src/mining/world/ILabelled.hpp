#pragma once
// What carries a short text that players write and see: signs, placed
// storehouses and minecarts, vehicles. Implementers are event dispatchers
// (world objects) and dispatch "change_label" (`Object::CHANGE_LABEL`, a
// plain event) on themselves whenever the text changes to a different value;
// setting the same text again announces nothing. The object watcher sends
// the new text to the other players on that event, and the network event
// that carries it calls `setLabel` on the copies there.
//
// Implementers name this class record in `.implements(...)` so that
// `Std.is` answers for it; scripts reach the operations by name.

#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::world {

class ILabelled {
 public:
  virtual ~ILabelled() = default;

  // The text, or null.
  virtual rt::String getLabel() = 0;
  // Changes the text; "change_label" when it differs from the one held.
  virtual void setLabel(const rt::String& label) = 0;

  // The interface of any object, or null when it has none.
  static ILabelled* of(const rt::Object* o) { return dynamic_cast<ILabelled*>(const_cast<rt::Object*>(o)); }
  template <class T>
  static ILabelled* of(const rt::Ref<T>& o) {
    return of(static_cast<const rt::Object*>(o.get()));
  }

  // The most bytes a label's string record holds.
  static constexpr int32_t MAX_LABEL_BYTES = 65000;
  // Writes a label as a string record; a longer one is cut at a character
  // boundary to MAX_LABEL_BYTES and the cut logged ("<noun> cut to 65000
  // bytes: <id>"), so the object is still saved.
  static void writeLabel(const rt::Ref<rt::io::Output>& out, const rt::String& label, const std::string& noun,
                         const std::string& id);
  // Reads a label's string record; a record that ends before it gives
  // `fallback`, logged ("<kind> record ends before its text: <id>"), so the
  // object still loads.
  static rt::String readLabel(const rt::Ref<rt::io::Input>& in, const rt::String& fallback, const std::string& kind,
                              const std::string& id);

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<ILabelled>& b);
};

}  // namespace mining::world
