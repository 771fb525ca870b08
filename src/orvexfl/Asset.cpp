#include "orvexfl/Asset.hpp"

#include "runtime/io/FileInput.hpp"

namespace orvexfl {

rt::Ref<rt::io::Input> Asset::open() {
  if (path.isNull()) return nullptr;
  return rt::io::FileInput::open(path);
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::Asset, "com.tamsinvoll.orvexfl.Asset", rt::Object)
// Scripts get no file access: only the path is reachable by name.
void orvexfl::Asset::__reflect(rt::ClassBuilder<Asset>& b) { b.field("path", &Asset::path); }
