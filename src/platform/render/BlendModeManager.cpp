/*
 * Turns a blend mode into a full GL blend state and sends it to the context. resolve() reads the
 * two class-wide settings when called and touches no GL, so a state can be kept and handed to
 * apply() later.
 */
#include "platform/render/BlendModeManager.hpp"

#include "platform/display/BlendMode.hpp"
#include "platform/render/GL.hpp"

namespace platform::render {

int32_t BlendModeManager::ALPHA_VALUE = GL_ONE;
int32_t BlendModeManager::FORCE_MODE = BlendModeManager::NONE;

BlendModeManager::State BlendModeManager::resolve(int32_t mode) {
  using display::BlendMode;
  if (FORCE_MODE != NONE) mode = FORCE_MODE;
  const uint32_t a = static_cast<uint32_t>(ALPHA_VALUE);
  // Starts as NORMAL; the cases below change colour fields only, so alpha follows ALPHA_VALUE in
  // every mode.
  State s{GL_FUNC_ADD, GL_FUNC_ADD, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, a, GL_ONE_MINUS_SRC_ALPHA};
  switch (mode) {
    case BlendMode::ADD:
      s.dstRGB = GL_ONE;
      break;
    case BlendMode::MULTIPLY:
      s.srcRGB = GL_DST_COLOR;
      break;
    case BlendMode::SCREEN:
      s.dstRGB = GL_ONE_MINUS_SRC_COLOR;
      break;
    case BlendMode::DIFFERENCE:
      s.srcRGB = GL_ONE_MINUS_DST_COLOR;
      s.dstRGB = GL_ZERO;
      break;
    case BlendMode::SUBTRACT:
      // Alpha keeps FUNC_ADD; only colour is subtracted.
      s.equationRGB = GL_FUNC_REVERSE_SUBTRACT;
      s.dstRGB = GL_ONE;
      break;
    default:
      break;
  }
  return s;
}

void BlendModeManager::setBlendMode(int32_t mode) {
  // Keeps the requested mode, even when FORCE_MODE replaces it in drawing.
  current_ = mode;
  apply(resolve(mode));
}

void BlendModeManager::apply(const State& s) {
  gl_.enable(GL_BLEND);
  gl_.blendEquationSeparate(s.equationRGB, s.equationAlpha);
  gl_.blendFuncSeparate(s.srcRGB, s.dstRGB, s.srcAlpha, s.dstAlpha);
}

}  // namespace platform::render
