/*
 * Registers the abstract column operations for calls by name; no constructor is registered, since
 * the class cannot be instantiated.
 */
#include "controls/ClickableColumns.hpp"

RT_REGISTER(controls::ClickableColumns, "com.tamsinvoll.controls.ClickableColumns", rt::Object)
void controls::ClickableColumns::__reflect(rt::ClassBuilder<ClickableColumns>& b) {
  using C = ClickableColumns;
  // By name, addClickable may omit the span and gets 1; this class's C++ declaration has no
  // default.
  b.method("getCount", &C::getCount)
      .method("getParent", &C::getParent)
      .method("get", &C::get)
      .method("clear", &C::clear)
      .method("addClickable", &C::addClickable, rt::opt(1))
      .method("changeSelected", &C::changeSelected)
      .method("inBounds", &C::inBounds)
      .method("getYOffset", &C::getYOffset)
      .method("setAddListener", &C::setAddListener)
      .method("canSelect", &C::canSelect);
}
