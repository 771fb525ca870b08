#pragma once
// Where a test or benchmark finds the repository's files and the generated sound fixtures. The folders are
// compiled into SourceFolder.cpp alone, so that no other translation unit's compile command names a path of
// this checkout and the compiler cache can share their objects between checkouts.

namespace cragmere_test {
// The repository's root folder.
const char* sourceDir();
// The folder of the generated Ogg sound fixtures.
const char* soundFixtures();
// Makes the repository's root the working folder, where the core data's relative paths lead; stops the program
// with a message when it cannot.
void enterSourceFolder();
}  // namespace cragmere_test

#define CRAGMERE_SOURCE_DIR (::cragmere_test::sourceDir())
#define CRAGMERE_SOUND_FIXTURES (::cragmere_test::soundFixtures())
