// Display objects that draw themselves with GL calls of their own: the
// session's current program to restore, programs that fail to compile or
// link, and GL state such code leaves behind not disturbing the batch.
#include <gtest/gtest.h>

#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/render/GL.hpp"
#include "platform/render/RenderSession.hpp"
#include "platform/render/Shader.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/Throw.hpp"

using namespace platform::display;
using platform::render::RenderSession;
using platform::render::Shader;
using rt::Ref;

namespace {

const char* const kVertex =
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "attribute vec4 vertex; void main(){gl_Position = vec4(vertex.xy, 0.0, 1.0);}";
const char* const kFragment =
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "uniform vec3 colour; void main(){gl_FragColor = vec4(colour, 1.0);}";

// Fills the whole target with one colour through its own program, the way
// the framebuffer and darkness passes draw their quads.
class OwnQuad : public Sprite {
 public:
  uint32_t program = 0, buffer = 0;
  bool tidy = true;
  uint32_t programBefore = 0, programAfter = 0;
  void __renderGL(RenderSession& rs) override {
    const auto& gl = rs.gl;
    rs.spriteBatch.flush();
    const Ref<Shader> saved = rs.shaderManager.currentShader;
    programBefore = saved ? saved->program : 0;
    if (!program) {
      program = Shader::compileProgram(gl, kVertex, kFragment);
      gl.genBuffers(1, &buffer);
      const float quad[12] = {-1, -1, 1, -1, -1, 1, 1, -1, 1, 1, -1, 1};
      gl.bindBuffer(GL_ARRAY_BUFFER, buffer);
      gl.bufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    }
    gl.useProgram(program);
    gl.uniform3f(gl.getUniformLocation(program, "colour"), 0.25f, 0.5f, 0.75f);
    const GLuint slot = static_cast<GLuint>(gl.getAttribLocation(program, "vertex"));
    gl.disable(GL_BLEND);
    gl.bindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.enableVertexAttribArray(slot);
    gl.vertexAttribPointer(slot, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.drawArrays(GL_TRIANGLES, 0, 6);
    if (tidy) {
      gl.disableVertexAttribArray(slot);
      gl.bindBuffer(GL_ARRAY_BUFFER, 0);
      gl.enable(GL_BLEND);
      rs.shaderManager.restore(saved);
    } else {
      // Leaves its program, buffer, attribute, a multiply blend function and blending off behind.
      gl.blendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
    }
    GLint current = 0;
    gl.getIntegerv(GL_CURRENT_PROGRAM, &current);
    programAfter = static_cast<uint32_t>(current);
    DisplayObjectContainer::__renderGL(rs);
  }
};

Ref<Shape> square(double x, int color, double alpha = 1) {
  auto s = rt::make<Shape>();
  s->get_graphics()->beginFill(color, alpha);
  s->get_graphics()->drawRect(x, 0, 4, 4);
  return s;
}

class SelfRenderTest : public rendertest::GLTest {};

TEST_F(SelfRenderTest, OwnProgramsRestoreTheCurrentOneAndLeftoverStateDoesNotLeak) {
  for (bool tidy : {true, false}) {
    stage->removeChildren();
    stage->addChild(square(0, 0xFF0000));  // makes the batch's program current first
    auto own = rt::make<OwnQuad>();
    own->tidy = tidy;
    own->addChild(square(8, 0x00FF00, 0.5));  // drawn after the quad, through the batch
    stage->addChild(own);
    stage->addChild(square(16, 0xFFFFFF, 0.5));
    renderer->render(*stage);
    EXPECT_NE(own->programBefore, 0u);
    if (tidy) {
      EXPECT_EQ(own->programAfter, own->programBefore);
    }
    EXPECT_TRUE(near(1, 1, 0x4080BF)) << tidy;  // the quad covers everything drawn before it
    EXPECT_TRUE(near(40, 40, 0x4080BF)) << tidy;
    EXPECT_TRUE(near(9, 1, 0x20C060)) << tidy;   // half green over the quad, normal blending
    EXPECT_TRUE(near(17, 1, 0xA0C0DF)) << tidy;  // half white
    rs().gl.deleteProgram(own->program);
    rs().gl.deleteBuffers(1, &own->buffer);
  }
}

TEST_F(SelfRenderTest, ShaderErrorsThrowTheirMessages) {
  const auto& gl = rs().gl;
  const char* const badFragment = "#ifdef GL_ES\nprecision mediump float;\n#endif\nvoid main(){gl_FragColor = nope;}";
  // The fragment shader reads a varying the vertex shader never declares.
  const char* const unlinked =
      "#ifdef GL_ES\nprecision mediump float;\n#endif\nvarying vec3 missing; uniform float k;"
      " void main(){gl_FragColor = vec4(missing * k, 1.0);}";
  const auto message = [&](const char* vs, const char* fs) -> std::string {
    try {
      Shader::compileProgram(gl, vs, fs);
    } catch (const rt::Throw& t) {
      return t.value().toString().c_str();
    }
    return "";
  };
  EXPECT_EQ(message(kVertex, badFragment), "Shader Compile Error");
  EXPECT_EQ(message(kVertex, unlinked), "Program Link Error");
  const uint32_t p = Shader::compileProgram(gl, kVertex, kFragment);
  EXPECT_NE(p, 0u);
  gl.deleteProgram(p);

  // Thrown out of a render pass, the error leaves the renderer usable.
  class Broken : public Sprite {
   public:
    void __renderGL(RenderSession& rs) override { Shader::compileProgram(rs.gl, kVertex, "nonsense"); }
  };
  stage->addChild(rt::make<Broken>());
  EXPECT_THROW(renderer->render(*stage), rt::Throw);
  stage->removeChildren();
  stage->addChild(square(0, 0xFF0000));
  renderer->render(*stage);
  EXPECT_EQ(pixelAt(1, 1), 0xFF0000u);
}

}  // namespace
