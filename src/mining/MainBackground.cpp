// The game shell's backgrounds: the sky or plain backdrop behind the area on
// show, the ambient tint of the layers above it, the picture's colour matrix
// and the forced music of a ridden vehicle.
#include "mining/Main.hpp"

rt::Ref<rt::Object> mining::Main::ambientRenderer;
rt::Ref<rt::Object> mining::Main::ambientColor;

void mining::Main::setAmbient(const rt::Ref<rt::Object>& areaRenderer, const rt::Ref<rt::Object>& color) {
  ambientRenderer = areaRenderer;
  ambientColor = color;
}
