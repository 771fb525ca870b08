// Linked into every test executable: the program reads its core data by paths relative to the working folder
// ("data/ui/ellipse.png"), as it does when started from the repository root. Tests run from wherever ctest or a
// developer starts them, so each test program moves to the source folder before any test runs.
//
// This file is also the one place where the checkout's folders are compiled in (see Paths.hpp).
#include "support/Paths.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace cragmere_test {

const char* sourceDir() { return CRAGMERE_SOURCE_DIR_PATH; }
const char* soundFixtures() { return CRAGMERE_SOUND_FIXTURES_PATH; }

}  // namespace cragmere_test

namespace {

struct MoveToSourceFolder {
  MoveToSourceFolder() {
    if (chdir(CRAGMERE_SOURCE_DIR_PATH) != 0) {
      std::perror("tests: cannot enter the source folder " CRAGMERE_SOURCE_DIR_PATH);
      std::exit(2);
    }
  }
} const g_moveToSourceFolder;

}  // namespace
