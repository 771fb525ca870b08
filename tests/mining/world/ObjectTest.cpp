#include "mining/world/Object.hpp"

#include "mining/world/BaseObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "mining/support/ModelFixture.hpp"

using namespace model_test;
using mining::world::BaseObject;
using mining::world::Object;
using mining::world::ObjectCodec;

namespace {

// A record of id, location, x and y, enough to carry an object through a save.
class TinyCodec : public ObjectCodec {
 public:
  void save(const rt::Ref<mining::world::Object>& obj, const rt::Ref<rt::io::Output>& out, bool) override {
    out->writeInt32(obj->__id);
    out->writeStr(rt::String("mine"));
    out->writeInt32(rt::floatToInt(obj->get_x()));
    out->writeInt32(rt::floatToInt(obj->get_y()));
  }
  void load(const rt::Ref<rt::io::Input>& in, int32_t, const rt::Ref<rt::Function>& callback) override {
    auto o = rt::make<BaseObject>();
    o->__id = in->readInt32();
    location = in->readStr().std();
    int32_t x = in->readInt32();
    int32_t y = in->readInt32();
    o->setPosition(x, y, true);
    rt::Dynamic args[] = {rt::Dynamic(o)};
    callback->call(rt::Args(args, 1));
  }
  std::string location;
  RT_CLASS(TinyCodec)
};
void TinyCodec::__reflect(rt::ClassBuilder<TinyCodec>&) {}
RT_REGISTER(TinyCodec, "com.tamsinvoll.tests.TinyCodec", ObjectCodec)

class ObjectTest : public ModelFixture {};

TEST_F(ObjectTest, WithoutACodecSavingAndLoadingFailClearly) {
  auto o = rt::make<BaseObject>();
  auto out = rt::make<rt::io::BytesOutput>();
  try {
    Object::save(o, out, true);
    FAIL() << "saved without a codec";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "No object record codec installed: objects cannot be saved");
  }
  EXPECT_EQ(out->length(), 0);
  EXPECT_THROW(Object::load(RecordWriter().u8(1).input(), 81, rt::fn([](rt::Dynamic) {})), rt::Throw);
}

TEST_F(ObjectTest, TheInstalledCodecCarriesAnObjectThrough) {
  auto codec = rt::make<TinyCodec>();
  Object::codec = codec;
  auto o = rt::make<BaseObject>();
  o->__id = 7;
  o->setPosition(16, 40, false);
  auto out = rt::make<rt::io::BytesOutput>();
  Object::save(o, out, true);
  rt::Ref<BaseObject> back;
  Object::load(rt::make<rt::io::BytesInput>(out->getBytes()), 81,
               rt::fn([&](rt::Ref<BaseObject> b) { back = b; }));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->__id, 7);
  EXPECT_EQ(codec->location, "mine");
  rt::Ref<platform::geom::Rectangle> r = back->getBounds();
  EXPECT_DOUBLE_EQ(r->x, 16);
  EXPECT_DOUBLE_EQ(r->y, 40);
}

}  // namespace
