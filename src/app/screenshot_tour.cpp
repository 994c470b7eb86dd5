#include "screenshot_tour.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>

namespace kestrel::app {
namespace {

constexpr int kSettleMs = 400;  // lets a window lay out and paint before it is grabbed

struct Tour {
  QDir folder;
  std::deque<std::function<void()>> steps;

  void save(QWidget* window, const QString& name) const {
    const QString path = folder.absoluteFilePath(name + QStringLiteral(".png"));
    if (!window->grab().save(path)) std::fprintf(stderr, "kestrelcode: cannot write %s\n", qPrintable(path));
  }
};

void run_next(const std::shared_ptr<Tour>& tour) {
  if (tour->steps.empty()) {
    QCoreApplication::exit(0);
    return;
  }
  auto step = std::move(tour->steps.front());
  tour->steps.pop_front();
  step();
  QTimer::singleShot(kSettleMs, qApp, [tour] { run_next(tour); });
}

}  // namespace

void start_screenshot_tour(QMainWindow& main_window, const QString& folder) {
  auto tour = std::make_shared<Tour>();
  QDir().mkpath(folder);
  tour->folder = QDir(folder);
  QPointer<QMainWindow> window(&main_window);

  // The splash window is up first, modally; grab it, then let the start go on.
  tour->steps.push_back([tour] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == QStringLiteral("Form10") && top->isVisible()) {
        tour->save(top, QStringLiteral("Form10"));
        top->close();
      }
  });
  tour->steps.push_back([] {});
  tour->steps.push_back([tour, window] {
    if (window) tour->save(window, QStringLiteral("Form1"));
  });
  // Each menu of the menu bar, and the message field's pop-up menu.
  QList<QMenu*> menus;
  for (QAction* action : main_window.menuBar()->actions())
    if (action->menu() != nullptr) menus += action->menu();
  if (auto* popup = main_window.findChild<QMenu*>(QStringLiteral("PopupMenu1"))) menus += popup;
  for (qsizetype i = 0; i < menus.size(); ++i) {
    QPointer<QMenu> menu(menus[i]);
    tour->steps.push_back([menu, window] {
      if (menu && window) menu->popup(window->mapToGlobal(QPoint(40, 40)));
    });
    tour->steps.push_back([tour, menu, i] {
      if (!menu) return;
      tour->save(menu, QStringLiteral("Form1-menu%1").arg(i + 1));
      menu->hide();
    });
  }
  // Every dialog the main window owns, shown without its modal loop.
  for (QDialog* dialog : main_window.findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
    QPointer<QDialog> target(dialog);
    tour->steps.push_back([target] {
      if (target) target->show();
    });
    tour->steps.push_back([tour, target] {
      if (!target) return;
      tour->save(target, target->objectName());
      target->hide();
    });
  }
  QTimer::singleShot(1500, qApp, [tour] { run_next(tour); });
}

}  // namespace kestrel::app
