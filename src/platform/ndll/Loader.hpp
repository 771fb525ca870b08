#pragma once
// The program's native-extension loader: finds a shared library by its base
// name, hands it the program's value operations (`hx_set_loader`, see
// ExtensionApi.h) on first use, and turns the library's primitives into
// function values the game calls like any other.
//
// A library is looked for beside the program, then in each folder of
// `searchFolders` (tests add theirs), then in the working folder, as
// "<name>.so", "<name>.ndll" and "lib<name>.so". A loaded library stays
// loaded for the life of the process.
//
// `load` of a primitive answers a function value of that many arguments
// (its arity), or throws: "Could not load module <name>" when no library is
// found or it has no `hx_set_loader`, "Could not find primitive <export>"
// when the library lacks the export. Calling the value converts each
// argument to a handle, calls the primitive, and converts its answer back;
// the handles the call made are released when it returns.
//
// The loader is not reachable by name: no script or data can make it open a
// library.

#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"

namespace platform::ndll {

class Loader {
 public:
  // The primitive `<name>__<argCount>` of the library `library`.
  static rt::Dynamic load(const rt::String& library, const rt::String& name, int32_t argCount);
  // Extra folders searched after the program's own.
  static std::vector<std::string> searchFolders;
};

}  // namespace platform::ndll
