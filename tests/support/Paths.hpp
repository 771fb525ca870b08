#pragma once
// Where a test or benchmark finds the repository's files, the generated sound fixtures and the built programs it
// starts. The paths are compiled into SourceFolder.cpp alone, so that no other translation unit's compile command names a path of
// this checkout and the compiler cache can share their objects between checkouts.

namespace cragmere_test {
// The repository's root folder.
const char* sourceDir();
// The folder of the generated Ogg sound fixtures.
const char* soundFixtures();
// The built game program, which the program tests and the start-up benchmark start.
const char* kelvaneBinary();
// The start-up benchmark's SDL program that does nothing else; empty in a build without the benchmarks.
const char* emptySdlBinary();
// Makes the repository's root the working folder, where the core data's relative paths lead; stops the program
// with a message when it cannot.
void enterSourceFolder();
}  // namespace cragmere_test

#define CRAGMERE_SOURCE_DIR (::cragmere_test::sourceDir())
#define CRAGMERE_SOUND_FIXTURES (::cragmere_test::soundFixtures())
#define CRAGMERE_KELVANE_BINARY (::cragmere_test::kelvaneBinary())
#define CRAGMERE_EMPTY_SDL_BINARY (::cragmere_test::emptySdlBinary())
