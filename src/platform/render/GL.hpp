#pragma once
// The OpenGL ES 2.0 entry points the renderer and self-rendering display
// objects use, as a table of function pointers loaded from the current
// context (SDL_GL_GetProcAddress). The same table serves a desktop GL 2.1
// (or later compatibility) context: every entry here exists there too.
// Members are named after the GL functions without the "gl" prefix and in
// lower camel case, so `gl.bindFramebuffer(GL_FRAMEBUFFER, fb)` is
// glBindFramebuffer. Constants are the GL_ macros of <GLES2/gl2.h>.

#include <GLES2/gl2.h>

#include <string>

namespace platform::render {

// X(type, member, GL name)
#define PLATFORM_RENDER_GL_FUNCTIONS(X)                                             \
  X(PFNGLACTIVETEXTUREPROC, activeTexture, glActiveTexture)                         \
  X(PFNGLATTACHSHADERPROC, attachShader, glAttachShader)                            \
  X(PFNGLBINDATTRIBLOCATIONPROC, bindAttribLocation, glBindAttribLocation)          \
  X(PFNGLBINDBUFFERPROC, bindBuffer, glBindBuffer)                                  \
  X(PFNGLBINDFRAMEBUFFERPROC, bindFramebuffer, glBindFramebuffer)                   \
  X(PFNGLBINDRENDERBUFFERPROC, bindRenderbuffer, glBindRenderbuffer)                \
  X(PFNGLBINDTEXTUREPROC, bindTexture, glBindTexture)                               \
  X(PFNGLBLENDEQUATIONPROC, blendEquation, glBlendEquation)                         \
  X(PFNGLBLENDEQUATIONSEPARATEPROC, blendEquationSeparate, glBlendEquationSeparate) \
  X(PFNGLBLENDFUNCPROC, blendFunc, glBlendFunc)                                     \
  X(PFNGLBLENDFUNCSEPARATEPROC, blendFuncSeparate, glBlendFuncSeparate)             \
  X(PFNGLBUFFERDATAPROC, bufferData, glBufferData)                                  \
  X(PFNGLBUFFERSUBDATAPROC, bufferSubData, glBufferSubData)                         \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, checkFramebufferStatus, glCheckFramebufferStatus) \
  X(PFNGLCLEARPROC, clear, glClear)                                                 \
  X(PFNGLCLEARCOLORPROC, clearColor, glClearColor)                                  \
  X(PFNGLCOLORMASKPROC, colorMask, glColorMask)                                     \
  X(PFNGLCOMPILESHADERPROC, compileShader, glCompileShader)                         \
  X(PFNGLCREATEPROGRAMPROC, createProgram, glCreateProgram)                         \
  X(PFNGLCREATESHADERPROC, createShader, glCreateShader)                            \
  X(PFNGLDELETEBUFFERSPROC, deleteBuffers, glDeleteBuffers)                         \
  X(PFNGLDELETEFRAMEBUFFERSPROC, deleteFramebuffers, glDeleteFramebuffers)          \
  X(PFNGLDELETEPROGRAMPROC, deleteProgram, glDeleteProgram)                         \
  X(PFNGLDELETERENDERBUFFERSPROC, deleteRenderbuffers, glDeleteRenderbuffers)       \
  X(PFNGLDELETESHADERPROC, deleteShader, glDeleteShader)                            \
  X(PFNGLDELETETEXTURESPROC, deleteTextures, glDeleteTextures)                      \
  X(PFNGLDISABLEPROC, disable, glDisable)                                           \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, disableVertexAttribArray, glDisableVertexAttribArray) \
  X(PFNGLDRAWARRAYSPROC, drawArrays, glDrawArrays)                                  \
  X(PFNGLDRAWELEMENTSPROC, drawElements, glDrawElements)                            \
  X(PFNGLENABLEPROC, enable, glEnable)                                              \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, enableVertexAttribArray, glEnableVertexAttribArray) \
  X(PFNGLFINISHPROC, finish, glFinish)                                              \
  X(PFNGLFLUSHPROC, flush, glFlush)                                                 \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, framebufferRenderbuffer, glFramebufferRenderbuffer) \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, framebufferTexture2D, glFramebufferTexture2D)    \
  X(PFNGLGENBUFFERSPROC, genBuffers, glGenBuffers)                                  \
  X(PFNGLGENFRAMEBUFFERSPROC, genFramebuffers, glGenFramebuffers)                   \
  X(PFNGLGENRENDERBUFFERSPROC, genRenderbuffers, glGenRenderbuffers)                \
  X(PFNGLGENTEXTURESPROC, genTextures, glGenTextures)                               \
  X(PFNGLGETATTRIBLOCATIONPROC, getAttribLocation, glGetAttribLocation)             \
  X(PFNGLGETBOOLEANVPROC, getBooleanv, glGetBooleanv)                               \
  X(PFNGLGETERRORPROC, getError, glGetError)                                        \
  X(PFNGLGETFLOATVPROC, getFloatv, glGetFloatv)                                     \
  X(PFNGLGETINTEGERVPROC, getIntegerv, glGetIntegerv)                               \
  X(PFNGLGETPROGRAMINFOLOGPROC, getProgramInfoLog, glGetProgramInfoLog)             \
  X(PFNGLGETPROGRAMIVPROC, getProgramiv, glGetProgramiv)                            \
  X(PFNGLGETSHADERINFOLOGPROC, getShaderInfoLog, glGetShaderInfoLog)                \
  X(PFNGLGETSHADERIVPROC, getShaderiv, glGetShaderiv)                               \
  X(PFNGLGETSTRINGPROC, getString, glGetString)                                     \
  X(PFNGLGETUNIFORMLOCATIONPROC, getUniformLocation, glGetUniformLocation)          \
  X(PFNGLISENABLEDPROC, isEnabled, glIsEnabled)                                     \
  X(PFNGLLINKPROGRAMPROC, linkProgram, glLinkProgram)                               \
  X(PFNGLPIXELSTOREIPROC, pixelStorei, glPixelStorei)                               \
  X(PFNGLREADPIXELSPROC, readPixels, glReadPixels)                                  \
  X(PFNGLRENDERBUFFERSTORAGEPROC, renderbufferStorage, glRenderbufferStorage)       \
  X(PFNGLSCISSORPROC, scissor, glScissor)                                           \
  X(PFNGLSHADERSOURCEPROC, shaderSource, glShaderSource)                            \
  X(PFNGLTEXIMAGE2DPROC, texImage2D, glTexImage2D)                                  \
  X(PFNGLTEXPARAMETERIPROC, texParameteri, glTexParameteri)                         \
  X(PFNGLTEXSUBIMAGE2DPROC, texSubImage2D, glTexSubImage2D)                         \
  X(PFNGLUNIFORM1FPROC, uniform1f, glUniform1f)                                     \
  X(PFNGLUNIFORM1FVPROC, uniform1fv, glUniform1fv)                                  \
  X(PFNGLUNIFORM1IPROC, uniform1i, glUniform1i)                                     \
  X(PFNGLUNIFORM2FPROC, uniform2f, glUniform2f)                                     \
  X(PFNGLUNIFORM2FVPROC, uniform2fv, glUniform2fv)                                  \
  X(PFNGLUNIFORM3FPROC, uniform3f, glUniform3f)                                     \
  X(PFNGLUNIFORM3FVPROC, uniform3fv, glUniform3fv)                                  \
  X(PFNGLUNIFORM4FPROC, uniform4f, glUniform4f)                                     \
  X(PFNGLUNIFORM4FVPROC, uniform4fv, glUniform4fv)                                  \
  X(PFNGLUNIFORMMATRIX2FVPROC, uniformMatrix2fv, glUniformMatrix2fv)                \
  X(PFNGLUNIFORMMATRIX3FVPROC, uniformMatrix3fv, glUniformMatrix3fv)                \
  X(PFNGLUNIFORMMATRIX4FVPROC, uniformMatrix4fv, glUniformMatrix4fv)                \
  X(PFNGLUSEPROGRAMPROC, useProgram, glUseProgram)                                  \
  X(PFNGLVALIDATEPROGRAMPROC, validateProgram, glValidateProgram)                   \
  X(PFNGLVERTEXATTRIBPOINTERPROC, vertexAttribPointer, glVertexAttribPointer)       \
  X(PFNGLVIEWPORTPROC, viewport, glViewport)

struct GL {
#define PLATFORM_RENDER_GL_MEMBER(type, member, name) type member = nullptr;
  PLATFORM_RENDER_GL_FUNCTIONS(PLATFORM_RENDER_GL_MEMBER)
#undef PLATFORM_RENDER_GL_MEMBER

  // Whether the context is OpenGL ES (else desktop GL).
  bool es = false;
  // GL_VERSION and GL_RENDERER of the context.
  std::string version;
  std::string renderer;
  // Largest texture side the context takes.
  int maxTextureSize = 0;

  // Loads every entry point from the GL context current on this thread
  // (through SDL). Throws "No GL context" when there is none and "Missing GL
  // function: " and the name when the context lacks one.
  static GL loadCurrent();
  // The same over any loader (name to address; null for a missing one).
  static GL load(void* (*getProcAddress)(const char* name));
};

}  // namespace platform::render
