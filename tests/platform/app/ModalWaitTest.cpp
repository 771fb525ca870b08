// The window's events while a system dialog holds the main thread: input is
// dropped, releases and window events wait for the frames after it, and a
// quit request closes the dialog.
#include "platform/app/ModalWait.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::app::ModalWait;

SDL_Event event(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

SDL_Event axis(Sint16 value) {
  SDL_Event e = event(SDL_CONTROLLERAXISMOTION);
  e.caxis.value = value;
  return e;
}

std::vector<Uint32> queued() {
  SDL_Event all[64];
  const int n = SDL_PeepEvents(all, 64, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  std::vector<Uint32> types;
  for (int i = 0; i < n; ++i) types.push_back(all[i].type);
  return types;
}

class ModalWaitTest : public testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

TEST_F(ModalWaitTest, InputIsDroppedReleasesAndWindowEventsStay) {
  struct Case {
    SDL_Event e;
    bool dropped;
  } cases[] = {
      {event(SDL_KEYDOWN), true},           {event(SDL_KEYUP), false},
      {event(SDL_TEXTINPUT), true},         {event(SDL_MOUSEMOTION), true},
      {event(SDL_MOUSEBUTTONDOWN), true},   {event(SDL_MOUSEBUTTONUP), false},
      {event(SDL_MOUSEWHEEL), true},        {event(SDL_CONTROLLERBUTTONDOWN), true},
      {event(SDL_CONTROLLERBUTTONUP), false}, {axis(20000), true},
      {axis(-100), false},                  {event(SDL_FINGERDOWN), true},
      {event(SDL_WINDOWEVENT), false},      {event(SDL_CONTROLLERDEVICEADDED), false},
      {event(SDL_QUIT), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ModalWait::dropped(c.e), c.dropped) << c.e.type;

  for (Uint32 type : {SDL_KEYDOWN, SDL_TEXTINPUT, SDL_KEYUP, SDL_MOUSEMOTION, SDL_WINDOWEVENT}) {
    SDL_Event e = event(type);
    SDL_PushEvent(&e);
  }
  SDL_Event drop = event(SDL_DROPFILE);
  drop.drop.file = SDL_strdup("/tmp/dropped.csav");  // the queue owns it; dropping the event frees it
  SDL_PushEvent(&drop);
  SDL_Event rest = axis(100);
  SDL_PushEvent(&rest);
  EXPECT_TRUE(ModalWait::pump());
  EXPECT_EQ(queued(), (std::vector<Uint32>{SDL_KEYUP, SDL_WINDOWEVENT, SDL_CONTROLLERAXISMOTION}));
}

TEST_F(ModalWaitTest, AQueuedQuitRequestEndsTheWaitAndStaysForTheLoop) {
  SDL_Event quit = event(SDL_QUIT);
  SDL_PushEvent(&quit);
  SDL_Event press = event(SDL_KEYDOWN);
  SDL_PushEvent(&press);
  EXPECT_FALSE(ModalWait::pump());
  EXPECT_EQ(queued(), std::vector<Uint32>{SDL_QUIT});
  // After the dialog the input queued as it closed goes too.
  SDL_PushEvent(&press);
  ModalWait::finish();
  EXPECT_EQ(queued(), std::vector<Uint32>{SDL_QUIT});
}

}  // namespace
