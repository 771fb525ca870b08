#pragma once
// The windows a test opened: those of one class on level 2 of the
// application's UI container (where windows and choosers are added), in
// the order they stand there.

#include <vector>

#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/Ref.hpp"

namespace minetest {

template <class T>
std::vector<rt::Ref<T>> windowsOnLevel2() {
  std::vector<rt::Ref<T>> out;
  auto c = orvexfl::Application::instance->container;
  if (c->get_numChildren() < 3) return out;
  auto level = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(2));
  for (int32_t i = 0; level && i < level->get_numChildren(); ++i)
    if (auto t = rt::as<T>(level->getChildAt(i))) out.push_back(t);
  return out;
}

}  // namespace minetest
