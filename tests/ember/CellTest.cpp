#include "ember/Cell.hpp"

#include <gtest/gtest.h>

#include "runtime/Anon.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/Throw.hpp"

namespace {

// A cell reads like a record by name but is no rt::Anon, so stored text
// naming its class is refused and a cell in a value is not written as one.
TEST(EmberCell, IsNoRecordToTheSerializer) {
  auto cell = rt::make<ember::Cell>(rt::Dynamic(5));
  EXPECT_NE(cell->__kind(), rt::ObjKind::Anon);
  EXPECT_EQ(cell->__get(ember::Cell::fieldName(), false).toInt(), 5);
  EXPECT_EQ(cell->toString().std(), "{r: 5}");
  for (const char* text : {"{\"$class\":\"com.tamsinvoll.ember.Cell\",\"fields\":{\"r\":1}}",
                           "[{\"$class\":\"com.tamsinvoll.ember.Cell\",\"fields\":{}}]"}) {
    try {
      rt::Serializer::unserialize(text, false);
      ADD_FAILURE() << "read " << text;
    } catch (const rt::Throw& t) {
      EXPECT_EQ(t.value().toString().std().rfind(rt::kInvalidSerializedData, 0), 0u) << t.value().toString().std();
    }
  }
  EXPECT_THROW(rt::Serializer::serialize(rt::Dynamic(cell), false), rt::Throw);
}

}  // namespace
