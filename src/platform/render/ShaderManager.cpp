/*
 * Changes the recorded shader and GL's current program together, so the two agree.
 */
#include "platform/render/ShaderManager.hpp"

#include "platform/render/GL.hpp"

namespace platform::render {

void ShaderManager::setShader(const rt::Ref<Shader>& shader) {
  currentShader = shader;
  gl_.useProgram(shader ? shader->get_program() : 0);
}

}  // namespace platform::render
