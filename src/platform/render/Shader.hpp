#pragma once
// A linked GL program. `compileProgram` and `createShader` are the plain
// building steps (also for self-rendering display objects that keep raw
// program names): a shader that does not compile logs its info log and
// throws "Shader Compile Error"; a program that does not link logs its info
// log, "VALIDATE_STATUS: " with the validate status and "ERROR: " with
// glGetError (both in decimal), and throws "Program Link Error". Logs go to
// the trace output.
//
// Sources start with "#ifdef GL_ES\nprecision mediump float;\n#endif\n", so
// that one text compiles under GLES 2 and desktop GL.

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "platform/render/GLObject.hpp"
#include "runtime/Ref.hpp"

namespace platform::render {

struct GL;

class Shader : public GLObject {
 public:
  // Compiles and links; `attributes` are bound to fixed locations before
  // linking. The shaders themselves are deleted once linked.
  Shader(GLResources& owner, const char* vertexSource, const char* fragmentSource,
         std::initializer_list<std::pair<uint32_t, const char*>> attributes = {});

  // The program name (0 once the renderer has gone).
  uint32_t get_program() const { return name(0); }
  // Set at construction, for code that reads the field the classic way
  // (`currentShader->program`).
  uint32_t program;

  int32_t uniform(const char* name) const;
  int32_t attribute(const char* name) const;

  static uint32_t compileProgram(const GL& gl, const char* vertexSource, const char* fragmentSource,
                                 std::initializer_list<std::pair<uint32_t, const char*>> attributes = {});
  static uint32_t createShader(const GL& gl, const char* source, uint32_t type);
};

}  // namespace platform::render
