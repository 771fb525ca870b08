#pragma once
// Which program the renderer has current. `currentShader` is the program the
// renderer (or a self-rendering object through `setShader`) last made
// current; null before the first draw of a frame. Code that uses programs of
// its own remembers `currentShader` first and makes its program current
// again afterwards (`restore`, or glUseProgram of its `program`, 0 when
// null). The sprite batch makes its own program current at every draw, so
// a program left current by such code never affects the batch.

#include "platform/render/Shader.hpp"
#include "runtime/Ref.hpp"

namespace platform::render {

struct GL;

class ShaderManager {
 public:
  explicit ShaderManager(const GL& gl) : gl_(gl) {}

  rt::Ref<Shader> currentShader;

  // Makes the shader's program current (program 0 for null) and records it.
  void setShader(const rt::Ref<Shader>& shader);
  // Makes `saved` current again: glUseProgram of its program, 0 for null.
  void restore(const rt::Ref<Shader>& saved) { setShader(saved); }

 private:
  const GL& gl_;
};

}  // namespace platform::render
