// kestrelcode: the desktop program.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
#ifndef _WIN32
  // Without a display Qt would abort; say what to use instead.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if ((platform == nullptr || *platform == '\0') && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    std::fprintf(stderr,
                 "kestrelcode: no graphical display found (DISPLAY is not set).\n"
                 "Run it inside a desktop session, or use the command-line program: kestrelcode-cli --help\n");
    return 1;
  }
#endif
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kestrelcode v1.8");
  return app.exec();
}
