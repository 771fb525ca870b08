#pragma once
// `_WaterRenderer.Data`: a wave strip built from one wave image, shared by
// every wave layer of that image: the strip's pixels and the width of the
// image it repeats (the period of the waves).

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::renderer::_WaterRenderer {

class Data : public rt::Object {
 public:
  RT_CLASS(Data)

  Data(const rt::Ref<platform::display::BitmapData>& bitmap, int32_t move) : bitmap(bitmap), move(move) {}
  explicit Data(rt::EmptyTag) {}

  rt::Ref<platform::display::BitmapData> bitmap;
  int32_t move = 0;
};

}  // namespace mining::renderer::_WaterRenderer
