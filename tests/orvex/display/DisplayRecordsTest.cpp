// The record classes of orvex/display: their constructors and text forms,
// and creation by name with missing arguments.
#include <gtest/gtest.h>

#include "orvex/display/IPoint2D.hpp"
#include "orvex/display/Matrix2D.hpp"
#include "orvex/display/Point2D.hpp"
#include "orvex/display/Rectangle.hpp"
#include "orvex/display/Rectangle2D.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using namespace orvex::display;

namespace {

// Finds the class by its registered name and builds an instance from the listed arguments. An
// unknown name is reported as a failed expectation that does not stop the test, and the null value
// returned then fails the caller's own checks.
rt::Dynamic create(const char* name, std::initializer_list<rt::Dynamic> args) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName(name);
  EXPECT_NE(ci, nullptr) << name;
  return ci ? rt::Dynamic(ci->create(rt::Args(args.begin(), args.size()))) : rt::Dynamic();
}

TEST(DisplayRecords, TextForms) {
  struct Case {
    rt::Dynamic value;
    const char* text;
  };
  // Three different values go into the first, fourth and sixth places of the text, so a swapped
  // field would show; the fields left unset must print as 0.
  auto m = rt::make<Matrix2D>();
  m->a = 1;
  m->d = 0.5;
  m->ty = -3;
  auto p = rt::make<Point2D>();
  p->x = 1.5;
  // A missing value prints differently by class: the null given to Rectangle stays "null", while
  // the width and height omitted from Rectangle2D print as 0.
  const Case cases[] = {
      {rt::Dynamic(rt::make<IPoint2D>()), "[0,0]"},
      {rt::Dynamic(rt::make<IPoint2D>(3, -2)), "[3,-2]"},
      {rt::Dynamic(p), "[1.5,0]"},
      {rt::Dynamic(rt::make<Rectangle>(1, 2, 3, 4)), "Rect [1,2, 3,4]"},
      {rt::Dynamic(rt::make<Rectangle>("a", rt::Dynamic(), 2.5, true)), "Rect [a,null, 2.5,true]"},
      {rt::Dynamic(rt::make<Rectangle2D>(1, 2.25)), "Rect [1,2.25, 0,0]"},
      {rt::Dynamic(m), "Matrix2D [1,0,0,0.5,0,-3]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.toString(), rt::String(c.text));
}

TEST(DisplayRecords, CreatedByName) {
  EXPECT_EQ(create("com.tamsinvoll.orvex.display.IPoint2D", {7}).toString(), rt::String("[7,0]"));
  // Rectangle keeps what it is given; Rectangle2D makes floats of it.
  rt::Dynamic r = create("com.tamsinvoll.orvex.display.Rectangle", {1, 2, 3, 4});
  EXPECT_TRUE(rt::Reflect::field(r, "x").isInt());
  rt::Dynamic r2 = create("com.tamsinvoll.orvex.display.Rectangle2D", {1, 2});
  // The type has to be asked for, since the text cannot show it: a float 1 prints as "1", just
  // like an integer.
  EXPECT_TRUE(rt::Reflect::field(r2, "x").isFloat());
  EXPECT_EQ(r2.toString(), rt::String("Rect [1,2, 0,0]"));
  rt::Dynamic m = create("com.tamsinvoll.orvex.display.Matrix2D", {});
  rt::Reflect::setField(m, "tx", 4);
  EXPECT_EQ(m.toString(), rt::String("Matrix2D [0,0,0,0,4,0]"));
}

}  // namespace
