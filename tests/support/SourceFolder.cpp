// Linked into every test executable: the program reads its core data by paths relative to the working folder
// ("data/ui/ellipse.png"), as it does when started from the repository root. Tests run from wherever ctest or a
// developer starts them, so each test program moves to the source folder before any test runs.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct MoveToSourceFolder {
  MoveToSourceFolder() {
    if (chdir(CRAGMERE_SOURCE_DIR) != 0) {
      std::perror("tests: cannot enter the source folder " CRAGMERE_SOURCE_DIR);
      std::exit(2);
    }
  }
} const g_moveToSourceFolder;

}  // namespace
