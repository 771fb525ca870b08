#pragma once
// Opens the game's windows and prompts by name for the lower folders (item
// actions, structures, world objects, vehicles, the player), so that they
// need not include the window classes: the user-interface layer registers a
// maker per name at start-up (its `ui/WindowNames.cpp` does, when its object
// file is loaded; the engine library is linked whole, so every program and
// test has them).
//
// A maker takes the arguments the window's constructor takes, in its order,
// as dynamic values (objects, numbers, texts, functions; null for an absent
// optional one) and gives back the window as the display object it is; what
// the caller does with it next (add it to the prompt layer, keep it, tween
// it) is the caller's. The names and their arguments are listed beside the
// registrations. Opening a name nobody registered throws "No window named "
// and the name; a maker given the wrong kind of argument throws as the
// window's constructor would ("Invalid Cast"). `is` answers whether a shown
// object is a window of a name's kind (a caller that must not open a second).

#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/display/DisplayObject.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Ref.hpp"

namespace mining::seam {

class WindowOpener {
 public:
  using Args = std::span<const rt::Dynamic>;
  using Maker = std::function<rt::Ref<platform::display::DisplayObject>(Args)>;
  // Whether an object is a window of the name's kind.
  using Test = bool (*)(const rt::Object* o);

  // Registers (or replaces) the maker of a name and the test of its kind.
  static void add(std::string_view name, Maker maker, Test test = nullptr);
  static bool has(std::string_view name);
  // Whether o is a window of that name's kind (false for null, or for a
  // name registered without a test).
  static bool is(std::string_view name, const rt::Ref<rt::Object>& o);

  // Makes the window of that name from the arguments (see the header).
  static rt::Ref<platform::display::DisplayObject> open(std::string_view name,
                                                         std::initializer_list<rt::Dynamic> args = {});
  static rt::Ref<platform::display::DisplayObject> open(std::string_view name, Args args);

  // Argument i, or null past the end (an optional argument left out).
  static const rt::Dynamic& arg(Args args, size_t i);
};

}  // namespace mining::seam
