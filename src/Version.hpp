#pragma once

// Program version and window title. CMakeLists.txt reads KELVANE_VERSION from this file, so it
// stays the single place where the version is written.
constexpr const char* KELVANE_VERSION = "0.1.0";
constexpr const char* KELVANE_TITLE = "Cragmere";
