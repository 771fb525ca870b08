// The walk the renderer relies on, without GL: each object's own content
// first (through the installed content renderer), then its visible children
// in index order; invisible subtrees skipped; objects that draw themselves
// override __renderGL and may call the container's own drawing.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"

using namespace platform;
using namespace platform::display;
using rt::Ref;

namespace {

std::string walked;

void record(render::RenderSession&, DisplayObject& o) {
  walked += walked.empty() ? "" : " ";
  walked += o.get_name().isNull() ? "?" : o.get_name().c_str();
  if (o.__getGraphics()) walked += "(g)";
}

// Draws a marker around the inherited drawing, as a scissor or glow sprite would.
class Wrapping : public Sprite {
 public:
  void __renderGL(render::RenderSession& rs) override {
    walked += " [";
    DisplayObjectContainer::__renderGL(rs);
    walked += " ]";
  }
};

template <class T>
Ref<T> named(const char* name) {
  auto o = rt::make<T>();
  o->set_name(name);
  return o;
}

TEST(RenderWalkTest, OwnContentThenVisibleChildrenInOrder) {
  auto root = named<Sprite>("root");
  root->get_graphics()->drawRect(0, 0, 1, 1);
  auto a = named<Shape>("a");
  auto hidden = named<Sprite>("hidden");
  hidden->addChild(named<Bitmap>("never"));
  hidden->set_visible(false);
  auto w = named<Wrapping>("w");
  w->addChild(named<Bitmap>("inner"));
  root->addChild(a);
  root->addChild(hidden);
  root->addChild(w);
  root->addChild(named<Sprite>("top"));

  DisplayObject::__contentRenderer = &record;
  walked.clear();
  // No GL here: the session is only passed along, never looked at.
  alignas(16) unsigned char session[64] = {};
  root->__renderGL(*reinterpret_cast<render::RenderSession*>(session));
  DisplayObject::__contentRenderer = nullptr;
  EXPECT_EQ(walked, "root(g) a [ w inner ] top");

  walked.clear();
  root->__renderGL(*reinterpret_cast<render::RenderSession*>(session));  // no renderer installed
  EXPECT_EQ(walked, " [ ]");
}

}  // namespace
