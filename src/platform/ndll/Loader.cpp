#include "platform/ndll/Loader.hpp"

#include "runtime/Throw.hpp"

namespace platform::ndll {

rt::Ref<rt::Array<rt::String>> Loader::searchFolders;

rt::Dynamic Loader::load(const rt::String& library, const rt::String&, int32_t) {
  rt::throwString(rt::String("Could not load module ") + library);
}

}  // namespace platform::ndll

RT_REGISTER(platform::ndll::Loader, "com.tamsinvoll.platform.ndll.Loader", rt::Object)
void platform::ndll::Loader::__reflect(rt::ClassBuilder<platform::ndll::Loader>& b) {
  using L = platform::ndll::Loader;
  b.staticMethod("load", &L::load).staticField("searchFolders", &L::searchFolders);
}
