/*
 * Tests and flips the caller's flag before touching the shared count: with two windows open it is
 * 4, and closing one of them twice leaves 2.
 */
#include "orvexfl/WindowCount.hpp"

namespace orvexfl {

int32_t WindowCount::window_ct = 0;

bool WindowCount::__windowOpened(bool& counted) {
  if (counted) return false;
  counted = true;
  window_ct += SHARE;
  return true;
}

bool WindowCount::__windowClosed(bool& counted) {
  if (!counted) return false;
  counted = false;
  window_ct -= SHARE;
  return true;
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::WindowCount, "com.tamsinvoll.orvexfl.WindowCount", rt::Object)
void orvexfl::WindowCount::__reflect(rt::ClassBuilder<WindowCount>& b) {
  b.staticField("window_ct", &WindowCount::window_ct);
}
