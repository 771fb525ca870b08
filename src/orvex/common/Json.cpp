#include "orvex/common/Json.hpp"

#include "orvex/common/JsonReader.hpp"

namespace orvex::common {

// The whole text in one step of the resumable reader.
rt::Dynamic Json::parse(const rt::String& text) {
  JsonReader reader(text);
  reader.step(JsonReader::ALL);
  return reader.value();
}

}  // namespace orvex::common

RT_REGISTER(orvex::common::Json, "com.tamsinvoll.orvex.common.Json", rt::Object)
void orvex::common::Json::__reflect(rt::ClassBuilder<Json>& b) { b.staticMethod("parse", &Json::parse); }
