// The application title: the program's name in window titles and boxes.
#pragma once

namespace kestrel::app {

inline constexpr const char* kApplicationTitle = "Kestrelcode v1.8";

}  // namespace kestrel::app
