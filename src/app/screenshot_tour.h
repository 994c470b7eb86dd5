// A look at every window: with KESTREL_SCREENSHOTS=FOLDER the program saves a PNG of the
// splash window, the main window, its menus and each dialog into FOLDER, then ends.
// scripts/screenshots runs it under a virtual display.
#pragma once
#include <QString>

class QMainWindow;

namespace kestrel::app {

void start_screenshot_tour(QMainWindow& main_window, const QString& folder);

}  // namespace kestrel::app
