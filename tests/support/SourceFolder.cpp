// Linked into every test executable: the program reads its core data by paths relative to the working folder
// ("data/ui/ellipse.png"), as it does when started from the repository root. Tests run from wherever ctest or a
// developer starts them, so each test program moves to the source folder as its tests start (tests/TestStart.cpp)
// and the benchmark program as its main begins. Not while statics are made: a death test in its own process
// ("threadsafe" style) starts the program again by the name it was given ("./runtime_tests") from the folder in
// place when the first test registered, which must still be the folder it was started from.
//
// This file is also the one place where the checkout's folders and the built programs' paths are compiled in (see
// Paths.hpp).
#include "support/Paths.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace cragmere_test {

const char* sourceDir() { return CRAGMERE_SOURCE_DIR_PATH; }
const char* soundFixtures() { return CRAGMERE_SOUND_FIXTURES_PATH; }
const char* kelvaneBinary() { return CRAGMERE_KELVANE_BINARY_PATH; }
const char* emptySdlBinary() {
#ifdef CRAGMERE_EMPTY_SDL_BINARY_PATH
  return CRAGMERE_EMPTY_SDL_BINARY_PATH;
#else
  return "";
#endif
}

void enterSourceFolder() {
  if (chdir(CRAGMERE_SOURCE_DIR_PATH) != 0) {
    std::perror("tests: cannot enter the source folder " CRAGMERE_SOURCE_DIR_PATH);
    std::exit(2);
  }
}

}  // namespace cragmere_test
