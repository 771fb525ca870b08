#pragma once
// How blend modes are drawn, with two class-wide settings:
//  - ALPHA_VALUE: the source factor of the alpha channel in every mode (the
//    destination factor of alpha is always ONE_MINUS_SRC_ALPHA). GL_ONE (1)
//    at start; the application sets GL_ZERO (0) so that ordinary drawing only
//    lowers the target's alpha, and glow drawing switches it to ONE, which
//    makes the alpha channel of a framebuffer carry light.
//  - FORCE_MODE: when not NONE, the mode drawn in place of every requested
//    one (additive while the darkness pass draws).
//
// Colour is premultiplied. The modes (colour factors source, destination):
//  NORMAL and all not listed  ONE, ONE_MINUS_SRC_ALPHA
//  ADD                        ONE, ONE
//  MULTIPLY                   DST_COLOR, ONE_MINUS_SRC_ALPHA
//  SCREEN                     ONE, ONE_MINUS_SRC_COLOR
//  DIFFERENCE                 ONE_MINUS_DST_COLOR, ZERO (a white shape inverts: the text caret)
//  SUBTRACT                   ONE, ONE with the reverse-subtract equation (destination - source)
// Equations are FUNC_ADD otherwise.
//
// `setBlendMode(mode)` applies a mode to GL at once (NONE means NORMAL); it
// does so every time it is called, so setBlendMode(NONE) re-applies the
// normal mode after ALPHA_VALUE changed even when NORMAL is current. The
// sprite batch records the resolved state of each run of geometry when the
// geometry is queued and applies it when the run is drawn, so changing
// ALPHA_VALUE or FORCE_MODE between two queued shapes draws each with the
// settings in force when it was queued.

#include <cstdint>

namespace platform::render {

struct GL;

class BlendModeManager {
 public:
  static constexpr int32_t NONE = -1;
  static int32_t ALPHA_VALUE;
  static int32_t FORCE_MODE;

  // The GL blend state of one mode.
  struct State {
    uint32_t equationRGB, equationAlpha;
    uint32_t srcRGB, dstRGB, srcAlpha, dstAlpha;
    bool operator==(const State& o) const {
      return equationRGB == o.equationRGB && equationAlpha == o.equationAlpha && srcRGB == o.srcRGB &&
             dstRGB == o.dstRGB && srcAlpha == o.srcAlpha && dstAlpha == o.dstAlpha;
    }
    bool operator!=(const State& o) const { return !(*this == o); }
  };

  explicit BlendModeManager(const GL& gl) : gl_(gl) {}

  // The state a requested mode (a display::BlendMode value, or NONE) is drawn
  // with under the current ALPHA_VALUE and FORCE_MODE.
  static State resolve(int32_t mode);

  void setBlendMode(int32_t mode);
  // Applies a resolved state (also enables blending).
  void apply(const State& s);
  // The mode last set through setBlendMode (NONE before any).
  int32_t currentBlendMode() const noexcept { return current_; }

 private:
  const GL& gl_;
  int32_t current_ = NONE;
};

}  // namespace platform::render
