/*
 * Writes an area record in the version 81 layout and reads it into an Area built without an id,
 * failing with the thrown value's text if the reader throws.
 */
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/AreaRecordWriter.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/Throw.hpp"

namespace areatest {
namespace {
using mining::world::Area;
using mining::test::AreaRecordShape;
using mining::test::AreaRecordWriter;

class AreaRecordTest : public AreaFixture {};

TEST_F(AreaRecordTest, Debug) {
  defineArea("<area id=\"cave\"/>");
  AreaRecordShape shape;
  shape.name = "x";
  auto bytes = AreaRecordWriter::write(shape, 81);
  auto area = rt::make<Area>(rt::String());
  try {
    // The iterator pair copies from the fourth byte on, so the area reads the record without its
    // first three bytes.
    area->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(std::vector<uint8_t>(bytes.begin() + 3, bytes.end()))), 81);
  } catch (const rt::Throw& t) {
    FAIL() << t.value().toString().std();
  }
}
}  // namespace
}  // namespace areatest
