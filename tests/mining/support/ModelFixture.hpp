#pragma once
// Shared pieces of the player-model tests: a fixture that resets the
// statics and captures trace lines, definition views made from XML text, and
// a test-side writer of the stats and skills records (built from the record
// layout, not from the code under test).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace model_test {

inline std::vector<std::string>& traces() {
  static std::vector<std::string> lines;
  return lines;
}

inline void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) { traces().push_back(v.toString().std()); }

class ModelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    traces().clear();
    previous_ = rt::Trace::setFunction(&captureTrace);
  }
  void TearDown() override {
    rt::Trace::setFunction(previous_);
    rt::ClassInfo::resetAllStatics();
  }
  // Whether some captured trace line contains `text`.
  static bool traced(const std::string& text) {
    for (const std::string& l : traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  rt::TraceFn previous_ = nullptr;
};

inline rt::Ref<rt::Xml> element(const std::string& text) { return rt::Xml::parseElement(rt::String(text)); }
inline rt::Ref<orvexfl::XmlPath> view(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(element(text), rt::String("data/core/"));
}

// Little-endian record bytes, written field by field.
class RecordWriter {
 public:
  RecordWriter& u8(int v) {
    bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  RecordWriter& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  RecordWriter& name(const std::string& s) {
    u16(static_cast<int>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // One stats entry as a save of `version` holds it: the time is two bytes from version 72 on.
  RecordWriter& stat(const std::string& n, int perma, int temp, int time, int version) {
    name(n).u8(perma).u8(temp & 0xFF);
    return version >= 72 ? u16(time) : u8(time);
  }
  RecordWriter& skill(const std::string& id, int level) { return name(id).u8(level); }
  RecordWriter& end() { return u16(0xFFFF); }

  rt::Ref<rt::io::BytesInput> input() const { return rt::make<rt::io::BytesInput>(toBytes()); }
  rt::Ref<rt::io::Bytes> toBytes() const {
    auto b = rt::io::Bytes::alloc(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) b->set(static_cast<int32_t>(i), bytes[i]);
    return b;
  }

  std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> bytesOf(const rt::Ref<rt::io::BytesOutput>& out) {
  rt::Ref<rt::io::Bytes> b = out->getBytes();
  std::vector<uint8_t> v;
  for (int32_t i = 0; i < b->length(); ++i) v.push_back(static_cast<uint8_t>(b->get(i)));
  return v;
}

}  // namespace model_test
