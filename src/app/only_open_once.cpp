#include "only_open_once.h"

#include "platform/desktop_environment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace kestrel::app {
namespace {

// How long a second copy keeps trying to reach the first, which may hold the lock but not yet
// listen (they started together).
constexpr int kCallWithinMs = 3000;

}  // namespace

TOnlyOpenOnce::TOnlyOpenOnce(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("OnlyOpenOnce1")); }

TOnlyOpenOnce::~TOnlyOpenOnce() {
  if (server_ != nullptr) server_->close();  // removes the socket file
  if (lock_) lock_->unlock();
}

QString TOnlyOpenOnce::lock_folder() {
  const QString chosen = qEnvironmentVariable("KESTREL_RUNTIME_DIR");
  if (!chosen.isEmpty()) return chosen;
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

QString TOnlyOpenOnce::path_of(const QString& suffix) const {
  QString name = UniqueString;
  name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
  return QDir(lock_folder()).absoluteFilePath(name + suffix);
}

void TOnlyOpenOnce::set_main_window(QWidget* window) { main_window_ = window; }

bool TOnlyOpenOnce::Loaded() {
  if (UniqueString.isEmpty()) UniqueString = QCoreApplication::applicationName();
  QDir().mkpath(lock_folder());

  lock_ = std::make_unique<QLockFile>(path_of(QStringLiteral(".lock")));
  lock_->setStaleLockTime(0);  // a running copy's lock never ages out; only a dead one's is stale
  // A socket file beside the lock, or on Windows a pipe's name.
  const QString socket_name = local_servers_are_files() ? path_of(QStringLiteral(".socket")) : UniqueString;

  if (!lock_->tryLock(0)) {
    lock_.reset();
    // Second copy: call the first to the front, then end.
    const QDeadlineTimer deadline(kCallWithinMs);
    while (!deadline.hasExpired()) {
      QLocalSocket socket;
      socket.connectToServer(socket_name);
      if (socket.waitForConnected(500)) {
        socket.write(UniqueString.toUtf8() + '\n');
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
        break;
      }
      QThread::msleep(50);
    }
    return false;
  }

  // First copy. A socket file left by a crashed copy would stop listen().
  QLocalServer::removeServer(socket_name);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      const auto read = [this, socket] {
        while (socket->canReadLine())
          if (socket->readLine().trimmed() == UniqueString.toUtf8()) answer_call();
      };
      connect(socket, &QLocalSocket::readyRead, this, read);
      read();  // the call may already be waiting
    }
  });
  server_->listen(socket_name);  // without it the guard still excludes; only calls go unheard
  return true;
}

void TOnlyOpenOnce::answer_call() {
  if (QWidget* window = main_window_) {
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (IsAppVisible) {
      window->show();
      window->raise();
      window->activateWindow();
    }
  }
  emit called();
}

}  // namespace kestrel::app
