// The file dialogs TForm6 and TForm7 offscreen through the scripted shell: their controls and
// texts, the checks before a run, a run in the background with the buttons held, success and
// failure reports, dropped files, and the main window's commands that open them.
#include "files/file_system.h"
#include "main_window_fixture.h"
#include "file_encrypt_dialog.h"
#include "file_decrypt_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <utility>

namespace kestrel::app::testing {
namespace {

using Calls = std::vector<std::string>;

// Runs an action once, as soon as the watched dialog is shown (inside its exec loop).
class WhenShown : public QObject {
 public:
  WhenShown(QWidget* dialog, std::function<void()> action) : action_(std::move(action)) { dialog->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && action_) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, watched, std::exchange(action_, nullptr));
    }
    return false;
  }

 private:
  std::function<void()> action_;
};

class FileDialogsTest : public Form1Test {
 protected:
  void SetUp() override {
    Form1Test::SetUp();
    form6 = std::make_unique<TForm6>(shell, form.get());
    form7 = std::make_unique<TForm7>(shell, form.get());
    form->set_file_dialogs(form6.get(), form7.get());
  }
  void TearDown() override {
    form6.reset();
    form7.reset();
    Form1Test::TearDown();
  }

  // Lets the background run finish and its outcome be shown.
  static void wait_for(const FileCryptDialog& dialog) {
    QElapsedTimer timer;
    timer.start();
    while (dialog.running() && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
  }

  static std::vector<std::string> list(const FileCryptDialog& dialog) {
    std::vector<std::string> items;
    for (int i = 0; i < dialog.FileList->count(); ++i) items.push_back(dialog.FileList->item(i)->text().toStdString());
    return items;
  }

  // Calls after the first n, which a test has already looked at.
  Calls calls_from(std::size_t n) const { return Calls(shell.calls.begin() + static_cast<long>(n), shell.calls.end()); }

  static void drop_files(QWidget* target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls += QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
  }

  std::unique_ptr<TForm6> form6;
  std::unique_ptr<TForm7> form7;
};

TEST_F(FileDialogsTest, EncryptionDialogControlsAndTexts) {
  EXPECT_EQ(form6->windowTitle(), "Encrypt file(s)");
  EXPECT_EQ(form6->FileGroup->title(), "File(s) name to encrypt");
  EXPECT_EQ(form6->KeyGroup->title(), "Encrypt key");
  EXPECT_EQ(form6->ConfirmGroup->title(), "Confirm encrypt key");
  EXPECT_EQ(form6->SpeedButton1->toolTip(), "Open file(s)");
  EXPECT_EQ(form6->WM->text(), "Without mask");
  EXPECT_EQ(form6->CheckBox1->text(), "Delete source file after encryption");
  EXPECT_EQ(form6->BitBtn1->text(), "&Encrypt");
  EXPECT_EQ(form6->BitBtn2->text(), "&Cancel");
  EXPECT_EQ(form6->PB->maximum(), 100);
  EXPECT_EQ(form6->Edit2->maxLength(), 56);
  EXPECT_EQ(form6->Edit3->maxLength(), 56);
  EXPECT_EQ(form6->Edit2->echoMode(), QLineEdit::Password);

  const QColor silver(0xC0, 0xC0, 0xC0);
  EXPECT_FALSE(form6->Edit3->isEnabled());
  EXPECT_EQ(form6->Edit3->palette().color(QPalette::Base), silver);
  form6->Edit2->setText("k");
  EXPECT_TRUE(form6->Edit3->isEnabled());
  EXPECT_NE(form6->Edit3->palette().color(QPalette::Base), silver);
  form6->Edit3->setText("kept");
  form6->Edit2->clear();
  EXPECT_FALSE(form6->Edit3->isEnabled());
  EXPECT_EQ(form6->Edit3->text(), "kept");

  form6->WM->click();
  EXPECT_EQ(form6->Edit2->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(form6->Edit3->echoMode(), QLineEdit::Normal);
  form6->WM->click();
  EXPECT_EQ(form6->Edit2->echoMode(), QLineEdit::Password);
  EXPECT_EQ(form6->Edit3->echoMode(), QLineEdit::Password);
}

TEST_F(FileDialogsTest, DecryptionDialogControlsAndTexts) {
  EXPECT_EQ(form7->windowTitle(), "Decrypt file(s)");
  EXPECT_EQ(form7->FileGroup->title(), "File(s) name to derypt");
  EXPECT_EQ(form7->KeyGroup->title(), "Decrypt key");
  EXPECT_EQ(form7->CheckBox1->text(), "Delete source file after decryption");
  EXPECT_EQ(form7->BitBtn1->text(), "&Decrypt");
  EXPECT_GT(form7->Edit2->maxLength(), 56);
  form7->WM->click();
  EXPECT_EQ(form7->Edit2->echoMode(), QLineEdit::Normal);
  form7->WM->click();
  EXPECT_EQ(form7->Edit2->echoMode(), QLineEdit::Password);
}

TEST_F(FileDialogsTest, OpenButtonsAppendTheChosenFiles) {
  const std::string home = QDir::homePath().toStdString();
  shell.file_name_lists = {{"/d/a", "/d/b"}, {"/d/a"}, {}};
  form6->SpeedButton1->click();
  form6->SpeedButton1->click();
  form6->SpeedButton1->click();
  EXPECT_EQ(list(*form6), (std::vector<std::string>{"/d/a", "/d/b", "/d/a"}));
  EXPECT_EQ(shell.calls, Calls(3, "open many: Select file to encrypt | Any file(s) (*) | " + home + " | "));
  shell.calls.clear();
  shell.file_name_lists = {{"/d/a.ekc"}};
  form7->SpeedButton1->click();
  EXPECT_EQ(list(*form7), std::vector<std::string>{"/d/a.ekc"});
  EXPECT_EQ(shell.calls, Calls{"open many: Select file to decrypt | Encrypted file(s) (*.ekc) | " + home + " | "});
}

TEST_F(FileDialogsTest, ChecksBeforeARunInOrder) {
  form6->BitBtn1->click();
  form6->add_files({file_name("a")});
  form6->BitBtn1->click();
  form6->Edit2->setText("right");
  form6->Edit3->setText("right");
  form6->Edit2->setText("wrong");  // cleared and retyped differently
  form6->BitBtn1->click();
  form7->BitBtn1->click();
  form7->add_files({file_name("a.ekc")});
  form7->BitBtn1->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: Missing file(s) name!", "beep", "error: Missing encrypt key!", "beep",
                                "error: Invalid confirm encryption key!", "beep", "error: Missing file(s) name!", "beep",
                                "error: Missing decrypt key!"}));
  EXPECT_EQ(list(*form6), std::vector<std::string>{file_name("a").toStdString()});
}

TEST_F(FileDialogsTest, EncryptAndDecryptAFolderWithDeleteOn) {
  const std::string big(400000, 'x');
  write_file("a.txt", big);
  write_file("b.txt", "second file");
  form6->add_files({file_name("a.txt"), file_name("b.txt")});
  form6->Edit2->setText("folder key");
  form6->Edit3->setText("folder key");
  form6->CheckBox1->setChecked(true);
  form6->BitBtn1->click();
  EXPECT_TRUE(form6->running());
  EXPECT_FALSE(form6->BitBtn1->isEnabled());
  EXPECT_FALSE(form6->BitBtn2->isEnabled());
  form6->BitBtn1Click();  // a second start during the run does nothing
  form6->BitBtn2Click();  // nor does cancelling
  EXPECT_EQ(list(*form6).size(), 2u);
  wait_for(*form6);
  EXPECT_EQ(shell.calls, (Calls{"busy cursor on", "busy cursor off", "beep",
                                "information: Information | File(s) successfully encrypt!"}));
  EXPECT_TRUE(list(*form6).empty());
  EXPECT_EQ(form6->Edit2->text(), "");
  EXPECT_EQ(form6->Edit3->text(), "");
  EXPECT_FALSE(form6->CheckBox1->isChecked());
  EXPECT_EQ(form6->PB->value(), 0);
  EXPECT_EQ(form6->Label1->text(), "");
  EXPECT_TRUE(form6->BitBtn1->isEnabled());
  EXPECT_FALSE(std::filesystem::exists(path("a.txt")));
  EXPECT_FALSE(std::filesystem::exists(path("b.txt")));

  shell.calls.clear();
  form7->add_files({file_name("a.txt.ekc"), file_name("b.txt.ekc")});
  form7->Edit2->setText("folder key");
  form7->CheckBox1->setChecked(true);
  form7->BitBtn1->click();
  wait_for(*form7);
  EXPECT_EQ(shell.calls, (Calls{"busy cursor on", "busy cursor off", "beep",
                                "information: Information | File(s) successfully decrypt!"}));
  EXPECT_TRUE(read_file("a.txt") == big);
  EXPECT_EQ(read_file("b.txt"), "second file");
  EXPECT_FALSE(std::filesystem::exists(path("a.txt.ekc")));
  EXPECT_TRUE(list(*form7).empty());
}

TEST_F(FileDialogsTest, FailuresAreShownAndTheDialogKeepsItsState) {
  write_file("a", "first");
  write_file("b", "second");
  form6->add_files({file_name("a"), file_name("a"), file_name("b")});
  form6->Edit2->setText("key");
  form6->Edit3->setText("key");
  form6->CheckBox1->setChecked(true);
  form6->BitBtn1->click();
  wait_for(*form6);
  EXPECT_EQ(shell.calls, (Calls{"busy cursor on", "busy cursor off", "beep",
                                "error: Cannot open file " + path("a").string()}));
  EXPECT_EQ(list(*form6).size(), 3u);
  EXPECT_EQ(form6->Edit2->text(), "key");
  EXPECT_TRUE(std::filesystem::exists(path("a.ekc")));
  EXPECT_TRUE(std::filesystem::exists(path("b")));
  EXPECT_FALSE(std::filesystem::exists(path("b.ekc")));

  shell.calls.clear();
  form7->add_files({file_name("a.ekc"), file_name("b")});
  form7->Edit2->setText("other key");
  form7->CheckBox1->setChecked(true);
  form7->BitBtn1->click();
  wait_for(*form7);
  EXPECT_EQ(shell.calls, (Calls{"busy cursor on", "busy cursor off", "beep", "error: Your decrypt key is wrong!"}));
  EXPECT_EQ(form7->Label1->text(), "");
  EXPECT_TRUE(std::filesystem::exists(path("a.ekc")));

  shell.calls.clear();
  form7->Edit2->setText("key");
  form7->BitBtn1->click();
  wait_for(*form7);
  EXPECT_EQ(shell.calls, (Calls{"busy cursor on", "busy cursor off", "beep",
                                "error: " + path("b").string() + " : not decrypted, the name does not end in \".ekc\""}));
  EXPECT_EQ(read_file("a"), "first");
  EXPECT_EQ(read_file("b"), "second");
  EXPECT_EQ(form7->Label1->text().toStdString(), "File proceed : " + path("b").string());
}

// The local file layer, except that each source is rewritten just before it would be deleted.
class SourceRewrittenBeforeRemoval : public LocalFileSystem {
 public:
  bool remove_file(const std::filesystem::path& path, const FileIdentity& read) noexcept override {
    std::ofstream(path, std::ios::binary | std::ios::app) << "written meanwhile";
    return LocalFileSystem::remove_file(path, read);
  }
};

TEST_F(FileDialogsTest, ASourceChangedAfterItWasReadIsKeptAndNamed) {
  SourceRewrittenBeforeRemoval file_system;
  form6->use_file_system(&file_system);
  write_file("a", "first");
  form6->add_files({file_name("a")});
  form6->Edit2->setText("key");
  form6->Edit3->setText("key");
  form6->CheckBox1->setChecked(true);
  form6->BitBtn1->click();
  wait_for(*form6);
  ASSERT_EQ(shell.calls.size(), 6u);
  EXPECT_EQ(shell.calls[2], "beep");
  EXPECT_EQ(shell.calls[3].rfind("error: " + path("a").string() + " : changed after it was read", 0), 0u)
      << shell.calls[3];
  EXPECT_EQ(shell.calls[4], "beep");
  EXPECT_EQ(shell.calls[5], "information: Information | File(s) successfully encrypt!");
  EXPECT_EQ(read_file("a"), "firstwritten meanwhile");
  EXPECT_TRUE(std::filesystem::exists(path("a.ekc")));
}

TEST_F(FileDialogsTest, CancelClearsAndCloses) {
  form6->add_files({"/d/a"});
  form6->Edit2->setText("k");
  form6->Edit3->setText("k");
  form6->CheckBox1->setChecked(true);
  form6->BitBtn2->click();
  EXPECT_TRUE(list(*form6).empty());
  EXPECT_EQ(form6->Edit2->text(), "");
  EXPECT_EQ(form6->Edit3->text(), "");
  EXPECT_TRUE(form6->CheckBox1->isChecked());
  form7->add_files({"/d/a.ekc"});
  form7->Edit2->setText("k");
  form7->BitBtn2->click();
  EXPECT_TRUE(list(*form7).empty());
  EXPECT_EQ(form7->Edit2->text(), "");
}

// With the mask off an edit keeps its text in the undo history; a key the dialog cleared
// (by a cancel or after a run) never comes back with an undo.
TEST_F(FileDialogsTest, AClearedKeyCannotBeUndoneBack) {
  write_file("a", "plain");
  form6->WM->click();
  form6->add_files({file_name("a")});
  QTest::keyClicks(form6->Edit2, "encrypt key");
  QTest::keyClicks(form6->Edit3, "encrypt key");
  form6->BitBtn1->click();
  wait_for(*form6);
  ASSERT_TRUE(std::filesystem::exists(path("a.ekc")));
  form7->WM->click();
  QTest::keyClicks(form7->Edit2, "decrypt key");
  form7->BitBtn2->click();
  for (QLineEdit* edit : {form6->Edit2, form6->Edit3, form7->Edit2}) {
    SCOPED_TRACE(edit->objectName().toStdString());
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    edit->undo();
    EXPECT_TRUE(edit->text().isEmpty());
  }
}

TEST_F(FileDialogsTest, DroppedFilesAreAdded) {
  drop_files(form7.get(), {file_name("x.ekc"), file_name("y.ekc")});
  EXPECT_EQ(list(*form7), (std::vector<std::string>{file_name("x.ekc").toStdString(), file_name("y.ekc").toStdString()}));

  // Onto the main window, or its message field: the encryption dialog opens with them.
  std::vector<std::string> seen;
  int opened = 0;
  for (QWidget* target : {static_cast<QWidget*>(form.get()), form->Memo1->viewport()}) {
    WhenShown closer(form6.get(), [&] {
      seen = list(*form6);
      ++opened;
      form6->BitBtn2->click();
    });
    drop_files(target, {file_name("z")});
    QElapsedTimer timer;
    timer.start();
    while (opened == 0 && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(seen, std::vector<std::string>{file_name("z").toStdString()});
    opened = 0;
  }
  EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
}

TEST_F(FileDialogsTest, MainWindowCommandsOpenTheDialogs) {
  for (const char* name : {"Encrypt2", "Decrypt2"}) {
    QAction* command = form->findChild<QAction*>(name);
    ASSERT_TRUE(command->isEnabled());
    QDialog* expected = std::string(name) == "Encrypt2" ? static_cast<QDialog*>(form6.get()) : form7.get();
    bool shown = false;
    QTimer::singleShot(0, expected, [&] {
      shown = expected->isVisible();
      expected->reject();
    });
    command->trigger();
    EXPECT_TRUE(shown) << name;
  }
  EXPECT_TRUE(form->findChild<QToolButton*>("CEnc")->isEnabled());
  EXPECT_TRUE(form->findChild<QToolButton*>("SpeedButton2")->isEnabled());
}

}  // namespace
}  // namespace kestrel::app::testing
