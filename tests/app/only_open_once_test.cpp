// The single-instance guard, with real processes: the program itself (started offscreen with
// KESTREL_QUIT_AFTER_MS so that it ends by itself) and guards inside this test program, all
// sharing a fresh lock folder.
#include "only_open_once.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace kestrel::app::testing {
namespace {

// The process tests expect the started program to guard under this same name: socket_path and the
// refusals after start_program are built on it.
const QString kName = QStringLiteral("Rq7TmLanternOx");

// Points KESTREL_RUNTIME_DIR at a fresh temporary folder for guards in this process and passes the
// same folder to each child, so all of a test's locks meet there and none are left for the next
// test; the previous value is put back in TearDown.
class OnlyOpenOnceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    previous_ = qgetenv("KESTREL_RUNTIME_DIR");
    qputenv("KESTREL_RUNTIME_DIR", folder_.path().toLocal8Bit());
  }
  void TearDown() override {
    // Every started program is killed and waited for, up to 5 s each, before the environment is
    // restored.
    for (auto& process : processes_) {
      process->kill();
      process->waitForFinished(5000);
    }
    qputenv("KESTREL_RUNTIME_DIR", previous_);
  }

  // The program, offscreen, ending by itself after quit_after_ms.
  QProcess* start_program(int quit_after_ms) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each child runs offscreen, quits by itself after the given time and shares the lock folder;
    // its stderr is forwarded into the test output.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("KESTREL_QUIT_AFTER_MS", QString::number(quit_after_ms));
    environment.insert("KESTREL_RUNTIME_DIR", folder_.path());
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(folder_.path());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(KESTREL_APP_PATH), {});
    // A failed start is only an expectation failure: the process is still kept, so TearDown
    // handles it.
    EXPECT_TRUE(process->waitForStarted(10000));
    processes_.push_back(std::move(process));
    // The pointer is owned by processes_ and stays valid until TearDown.
    return processes_.back().get();
  }

  // Waits, keeping this program's events flowing, until done() or the time is up.
  template <typename Done>
  static bool wait_until(Done done, int within_ms) {
    // Polls done(), processing this program's events for up to 20 ms and then sleeping 10 ms each
    // round, and returns false once the deadline passes first. Events must flow here because the
    // first guard answers a second copy inside this program's event loop.
    const QDeadlineTimer deadline(within_ms);
    while (!done()) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(10);
    }
    return true;
  }

  std::unique_ptr<TOnlyOpenOnce> guard(const QString& name) {
    auto result = std::make_unique<TOnlyOpenOnce>();
    // The name is set before Loaded, which is where it is used.
    result->UniqueString = name;
    return result;
  }

  // The socket file the program creates under kName in the lock folder; once it exists, the
  // program is listening.
  QString socket_path() const { return QDir(folder_.path()).absoluteFilePath(kName + ".socket"); }

 private:
  QTemporaryDir folder_;
  QByteArray previous_;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(OnlyOpenOnceTest, SecondGuardIsRefusedAndCallsTheFirst) {
  auto first = guard(kName);
  ASSERT_TRUE(first->Loaded());
  QWidget window;
  first->set_main_window(&window);
  window.showMinimized();
  int calls = 0;
  QObject::connect(first.get(), &TOnlyOpenOnce::called, [&calls] { ++calls; });

  EXPECT_FALSE(guard(kName)->Loaded());
  // The refused guard's contact reaches the first guard, whose called signal fires exactly once
  // and brings the minimized window back.
  EXPECT_TRUE(wait_until([&] { return calls == 1; }, 5000));
  EXPECT_FALSE(window.isMinimized());
  EXPECT_TRUE(window.isVisible());

  // Another name is another program.
  EXPECT_TRUE(guard(kName + "2")->Loaded());
  // After the first copy ends, the next one is first.
  first.reset();
  EXPECT_TRUE(guard(kName)->Loaded());
}

TEST_F(OnlyOpenOnceTest, EmptyNameMeansTheApplicationTitle) {
  const QString previous = QCoreApplication::applicationName();
  QCoreApplication::setApplicationName(QStringLiteral("Kestrelcode v1.8"));
  // Loaded replaces an empty name with the application name, so the explicit title and another
  // empty name are both refused.
  auto first = guard(QString());
  EXPECT_TRUE(first->Loaded());
  EXPECT_EQ(first->UniqueString, "Kestrelcode v1.8");
  EXPECT_FALSE(guard(QStringLiteral("Kestrelcode v1.8"))->Loaded());
  EXPECT_FALSE(guard(QString())->Loaded());
  // The application name is global to this test program, so it is put back.
  QCoreApplication::setApplicationName(previous);
}

TEST_F(OnlyOpenOnceTest, ProgramStartedWhileACopyRunsWakesItAndEnds) {
  auto first = guard(kName);
  ASSERT_TRUE(first->Loaded());
  QWidget window;
  first->set_main_window(&window);
  window.showMinimized();
  int calls = 0;
  QObject::connect(first.get(), &TOnlyOpenOnce::called, [&calls] { ++calls; });

  // The 60 s quit timer is far beyond the 20 s wait, so an early normal exit with code 0 comes
  // from the guard, not from the timer.
  QProcess* second = start_program(60000);
  ASSERT_TRUE(wait_until([&] { return second->state() == QProcess::NotRunning; }, 20000)) << "the second copy kept running";
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_TRUE(wait_until([&] { return calls == 1; }, 5000));
  EXPECT_FALSE(window.isMinimized());
}

TEST_F(OnlyOpenOnceTest, OfTwoProgramsStartedTogetherExactlyOneSurvives) {
  QProcess* a = start_program(60000);
  QProcess* b = start_program(60000);
  const auto ended = [](QProcess* p) { return p->state() == QProcess::NotRunning; };
  // The two copies race for the name; one of them must end within 30 s.
  ASSERT_TRUE(wait_until([&] { return ended(a) || ended(b); }, 30000)) << "both copies kept running";
  QProcess* loser = ended(a) ? a : b;
  QProcess* winner = loser == a ? b : a;
  EXPECT_EQ(loser->exitCode(), 0);
  // The winner keeps running and holds the name: a guard here is refused.
  EXPECT_FALSE(wait_until([&] { return ended(winner); }, 1500));
  EXPECT_FALSE(guard(kName)->Loaded());
}

TEST_F(OnlyOpenOnceTest, CopyKilledByACrashDoesNotBlockTheNext) {
  QProcess* crashed = start_program(60000);
  // The program must be listening before it is killed, so that its socket file exists.
  ASSERT_TRUE(wait_until([&] { return QFileInfo::exists(socket_path()); }, 20000)) << "the program never listened";
  crashed->kill();  // SIGKILL: no clean-up runs
  ASSERT_TRUE(crashed->waitForFinished(10000));
  // The killed copy leaves its socket file behind, yet a new guard still loads.
  EXPECT_TRUE(guard(kName)->Loaded());
}

}  // namespace
}  // namespace kestrel::app::testing
