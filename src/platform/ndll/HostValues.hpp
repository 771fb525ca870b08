#pragma once
// The program's side of the native-extension value interface (ExtensionApi.h):
// the handles an extension holds, and the value operations it resolves by name.
//
// A handle is a cell holding one of the program's values. Cells are taken
// from a stack of chunks that is only ever reused, never freed: a `Scope`
// (one per primitive call, see Loader) marks the stack, and the cells taken
// while it lives are emptied and given back when it ends, so a call that
// makes no value allocates nothing. Scopes nest (a primitive that calls back
// into the game, which calls another primitive). The null handle is null and
// takes no cell, and neither do true and false (two cells of their own that
// live as long as the program: a loop that calls back into the game within
// one primitive call, as a file dialog's wait does, grows nothing). Root
// slots are cells of their own that live until `free_root`.
//
// Everything runs on the main thread: extensions are called only from there.

#include <cstddef>

#include "platform/ndll/ExtensionApi.h"
#include "runtime/Dynamic.hpp"

namespace platform::ndll {

class HostValues {
 public:
  // The resolver handed to every extension: the operation of that name, or
  // null (the buffer operations are left to the extensions).
  static void* resolve(const char* name);

  // Gives back, when it ends, every handle made while it lived.
  class Scope {
   public:
    Scope() noexcept;
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    size_t mark_;
  };

  // A new handle of `v` in the current scope (null for null).
  static ext_value handle(const rt::Dynamic& v);
  // The value behind a handle or a root slot.
  static rt::Dynamic value(ext_value h) noexcept;
  // Handles in use, and root slots alive (tests).
  static size_t handlesInUse() noexcept;
  static size_t rootsAlive() noexcept;
};

}  // namespace platform::ndll
