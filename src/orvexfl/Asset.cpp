#include "orvexfl/Asset.hpp"

#include "orvexfl/BoundedInput.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/FileInput.hpp"

namespace orvexfl {

rt::Ref<rt::io::Input> Asset::open() {
  if (file.isNull()) return nullptr;
  rt::Ref<rt::io::FileInput> in = rt::io::FileInput::open(file);
  if (end == -1) return in;
  // The input closes with its owner if positioning it fails.
  return rt::make<BoundedInput>(std::move(in), start, end);
}

rt::Ref<rt::io::Bytes> Asset::readAll() {
  rt::Ref<rt::io::Input> in = open();
  if (!in) rt::throwString("Cannot open asset: missing");
  try {
    rt::Ref<rt::io::Bytes> bytes = in->readAll();
    in->close();
    return bytes;
  } catch (...) {
    in->close();
    throw;
  }
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::Asset, "com.tamsinvoll.orvexfl.Asset", rt::Object)
// Scripts get no file access: only the resolved location is reachable by name.
void orvexfl::Asset::__reflect(rt::ClassBuilder<Asset>& b) {
  b.field("file", &Asset::file).field("start", &Asset::start).field("end", &Asset::end);
}
