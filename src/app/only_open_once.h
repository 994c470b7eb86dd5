// TOnlyOpenOnce, the single-instance guard. Only one copy of the program runs per user: a
// second copy asks the running one to come to the front and ends before it shows anything.
//
// The name lock is a lock file (QLockFile: exclusive creation plus flock) in the user's
// runtime folder, so that of two copies started at the same moment exactly one wins, and a
// lock left by a crashed copy (its process is gone, its flock released) does not block the
// next one. The running copy listens on a local socket of the same name; a second copy
// connects and sends the name, which wakes it.
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

namespace kestrel::app {

class TOnlyOpenOnce : public QObject {
  Q_OBJECT

 public:
  explicit TOnlyOpenOnce(QObject* parent = nullptr);
  ~TOnlyOpenOnce() override;

  // The name shared by all copies; empty means the application's name (its title).
  QString UniqueString;
  // Whether the running copy raises its main window when a second copy calls it.
  bool IsAppVisible = true;

  // The check, once, before any window is made. True: this is the first copy; it holds the
  // name until it ends and answers calls. False: another copy runs and has been called to the
  // front; this copy must end now.
  bool Loaded();

  // The window that a call restores and raises.
  void set_main_window(QWidget* window);

  // The folder of the lock and the socket: the user's runtime folder, or KESTREL_RUNTIME_DIR.
  static QString lock_folder();

 signals:
  void called();  // a second copy called this one

 private:
  void answer_call();
  QString path_of(const QString& suffix) const;

  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
  QPointer<QWidget> main_window_;
};

}  // namespace kestrel::app
