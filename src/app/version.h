#pragma once
// The program's version, from the one place it is set: project(... VERSION ...) in the top-level
// CMakeLists.txt, which also stamps the version resource and the manifest's identity.
//
//   app::version   // "1.0.0"
namespace app {

extern const char version[];

}  // namespace app
