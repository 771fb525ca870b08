/*
 * Turns GLSL source into a linked program, registers it with its owner and looks up its uniforms
 * and attributes. `compileProgram` builds both shaders with `createShader`, binds attribute
 * locations and links. A failed compile or link is logged, the GL objects made so far are deleted,
 * and an exception reaches the caller.
 */
#include "platform/render/Shader.hpp"

#include <string>

#include "platform/render/GL.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace platform::render {

namespace {

void traceLog(const std::string& s) {
  if (!s.empty()) RT_TRACE(rt::String(s.c_str()));
}

}  // namespace

uint32_t Shader::createShader(const GL& gl, const char* source, uint32_t type) {
  const GLuint s = gl.createShader(type);
  gl.shaderSource(s, 1, &source, nullptr);
  gl.compileShader(s);
  GLint ok = 0;
  gl.getShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    gl.getShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // GL's log length counts the terminating NUL, so trailing NULs and newlines are trimmed before
    // the text is traced.
    std::string log(static_cast<size_t>(len > 0 ? len : 0), '\0');
    if (len > 0) gl.getShaderInfoLog(s, len, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    traceLog(log);
    gl.deleteShader(s);
    rt::throwString("Shader Compile Error");
  }
  return s;
}

uint32_t Shader::compileProgram(const GL& gl, const char* vertexSource, const char* fragmentSource,
                                std::initializer_list<std::pair<uint32_t, const char*>> attributes) {
  const GLuint p = gl.createProgram();
  GLuint v = 0, f = 0;
  try {
    v = createShader(gl, vertexSource, GL_VERTEX_SHADER);
    f = createShader(gl, fragmentSource, GL_FRAGMENT_SHADER);
  } catch (...) {
    // `v` is nonzero only when the fragment shader was the one to fail; createShader has already
    // deleted the shader that did not compile.
    if (v) gl.deleteShader(v);
    gl.deleteProgram(p);
    throw;
  }
  gl.attachShader(p, v);
  gl.attachShader(p, f);
  // Bound locations take effect at the next link, so these calls must come before linkProgram.
  for (const auto& [loc, attr] : attributes) gl.bindAttribLocation(p, loc, attr);
  gl.linkProgram(p);
  GLint ok = 0;
  gl.getProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    gl.getProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(len > 0 ? len : 0), '\0');
    if (len > 0) gl.getProgramInfoLog(p, len, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    traceLog(log);
    GLint valid = 0;
    gl.getProgramiv(p, GL_VALIDATE_STATUS, &valid);
    RT_TRACE(rt::String("VALIDATE_STATUS: ") + rt::String::fromInt(valid));
    RT_TRACE(rt::String("ERROR: ") + rt::String::fromInt(static_cast<int32_t>(gl.getError())));
    gl.deleteShader(v);
    gl.deleteShader(f);
    gl.deleteProgram(p);
    rt::throwString("Program Link Error");
  }
  // While attached, the shaders are only marked for deletion; GL frees them along with the
  // program.
  gl.deleteShader(v);
  gl.deleteShader(f);
  return p;
}

Shader::Shader(GLResources& owner, const char* vertexSource, const char* fragmentSource,
               std::initializer_list<std::pair<uint32_t, const char*>> attributes)
    : GLObject(owner), program(compileProgram(owner.gl(), vertexSource, fragmentSource, attributes)) {
  // Reached only after a successful link. As the first name added, it is the one get_program
  // reads.
  addName(GLResources::Kind::Program, program);
}

int32_t Shader::uniform(const char* n) const {
  GLResources* o = owner();
  // GL ignores uniform uploads to location -1, so they do nothing once the owner is gone.
  return o ? o->gl().getUniformLocation(get_program(), n) : -1;
}

int32_t Shader::attribute(const char* n) const {
  GLResources* o = owner();
  return o ? o->gl().getAttribLocation(get_program(), n) : -1;
}

}  // namespace platform::render
