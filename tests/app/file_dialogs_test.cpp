// The file dialogs TForm6 and TForm7 offscreen through the scripted shell: their controls and
// texts, the checks before a run, a run in the background with the buttons held, success and
// failure reports, dropped files, and the main window's commands that open them.
#include "file_decrypt_dialog.h"
#include "file_encrypt_dialog.h"
#include "files/file_system.h"
#include "main_window_fixture.h"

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


namespace kestrel::app::testing {
namespace {

using Calls = std::vector<std::string>;

class FileDialogsTest : public MainWindowTest {
 protected:
  // The dialogs take the fixture's shell and use the main window as parent. set_dialogs then hands
  // them to the window, so its commands and file drops open these same instances.
  void SetUp() override {
    MainWindowTest::SetUp();
    encrypt_dialog = std::make_unique<TForm6>(shell, window.get());
    decrypt_dialog = std::make_unique<TForm7>(shell, window.get());
    TForm1::Dialogs dialogs;
    dialogs.file_encrypt = encrypt_dialog.get();
    dialogs.file_decrypt = decrypt_dialog.get();
    window->set_dialogs(dialogs);
  }
  void TearDown() override {
    // The dialogs are released before the base teardown runs, while the state they were built on
    // still exists.
    encrypt_dialog.reset();
    decrypt_dialog.reset();
    MainWindowTest::TearDown();
  }

  // Lets the background run finish and its outcome be shown.
  static void wait_for(const FileCryptDialog& dialog) {
    QElapsedTimer timer;
    timer.start();
    while (dialog.running() && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
  }

  // Reads the file list's texts in row order.
  static std::vector<std::string> list(const FileCryptDialog& dialog) {
    std::vector<std::string> items;
    for (int i = 0; i < dialog.FileList->count(); ++i) items.push_back(dialog.FileList->item(i)->text().toStdString());
    return items;
  }

  // Calls after the first n, which a test has already looked at.
  Calls calls_from(std::size_t n) const { return Calls(shell.calls.begin() + static_cast<long>(n), shell.calls.end()); }

  // Sends a drag-enter and then a drop, both carrying the paths as local-file URLs at the same
  // point.
  static void drop_files(QWidget* target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls += QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // The target must accept the drag-enter. A failing ASSERT here leaves only this helper; the
    // calling test carries on.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
  }

  std::unique_ptr<TForm6> encrypt_dialog;
  std::unique_ptr<TForm7> decrypt_dialog;
};

TEST_F(FileDialogsTest, EncryptionDialogControlsAndTexts) {
  EXPECT_EQ(encrypt_dialog->windowTitle(), "Encrypt file(s)");
  EXPECT_EQ(encrypt_dialog->FileGroup->title(), "File(s) name to encrypt");
  EXPECT_EQ(encrypt_dialog->KeyGroup->title(), "Encrypt key");
  EXPECT_EQ(encrypt_dialog->ConfirmGroup->title(), "Confirm encrypt key");
  EXPECT_EQ(encrypt_dialog->SpeedButton1->toolTip(), "Open file(s)");
  EXPECT_EQ(encrypt_dialog->WM->text(), "Without mask");
  EXPECT_EQ(encrypt_dialog->CheckBox1->text(), "Delete source file after encryption");
  EXPECT_EQ(encrypt_dialog->BitBtn1->text(), "&Encrypt");
  EXPECT_EQ(encrypt_dialog->BitBtn2->text(), "&Cancel");
  EXPECT_EQ(encrypt_dialog->PB->maximum(), 100);
  EXPECT_EQ(encrypt_dialog->Edit2->maxLength(), 56);
  EXPECT_EQ(encrypt_dialog->Edit3->maxLength(), 56);
  EXPECT_EQ(encrypt_dialog->Edit2->echoMode(), QLineEdit::Password);

  // Edit3, the confirm box, stays disabled and silver until Edit2 holds text. Emptying Edit2
  // disables it again but keeps what was typed into it.
  const QColor silver(0xC0, 0xC0, 0xC0);
  EXPECT_FALSE(encrypt_dialog->Edit3->isEnabled());
  EXPECT_EQ(encrypt_dialog->Edit3->palette().color(QPalette::Base), silver);
  encrypt_dialog->Edit2->setText("k");
  EXPECT_TRUE(encrypt_dialog->Edit3->isEnabled());
  EXPECT_NE(encrypt_dialog->Edit3->palette().color(QPalette::Base), silver);
  encrypt_dialog->Edit3->setText("kept");
  encrypt_dialog->Edit2->clear();
  EXPECT_FALSE(encrypt_dialog->Edit3->isEnabled());
  EXPECT_EQ(encrypt_dialog->Edit3->text(), "kept");

  // One click on WM unmasks both key boxes; a second click masks both again.
  encrypt_dialog->WM->click();
  EXPECT_EQ(encrypt_dialog->Edit2->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(encrypt_dialog->Edit3->echoMode(), QLineEdit::Normal);
  encrypt_dialog->WM->click();
  EXPECT_EQ(encrypt_dialog->Edit2->echoMode(), QLineEdit::Password);
  EXPECT_EQ(encrypt_dialog->Edit3->echoMode(), QLineEdit::Password);
}

TEST_F(FileDialogsTest, DecryptionDialogControlsAndTexts) {
  EXPECT_EQ(decrypt_dialog->windowTitle(), "Decrypt file(s)");
  EXPECT_EQ(decrypt_dialog->FileGroup->title(), "File(s) name to derypt");
  EXPECT_EQ(decrypt_dialog->KeyGroup->title(), "Decrypt key");
  EXPECT_EQ(decrypt_dialog->CheckBox1->text(), "Delete source file after decryption");
  EXPECT_EQ(decrypt_dialog->BitBtn1->text(), "&Decrypt");
  // The decryption key box allows more than the 56 characters of the encryption boxes.
  EXPECT_GT(decrypt_dialog->Edit2->maxLength(), 56);
  decrypt_dialog->WM->click();
  EXPECT_EQ(decrypt_dialog->Edit2->echoMode(), QLineEdit::Normal);
  decrypt_dialog->WM->click();
  EXPECT_EQ(decrypt_dialog->Edit2->echoMode(), QLineEdit::Password);
}

TEST_F(FileDialogsTest, OpenButtonsAppendTheChosenFiles) {
  const std::string home = QDir::homePath().toStdString();
  // Each click takes the next scripted answer: two names, then one name, then an empty list for a
  // cancelled dialog. Names are appended, a repeated name is kept, and the empty list adds
  // nothing.
  shell.file_name_lists = {{"/d/a", "/d/b"}, {"/d/a"}, {}};
  encrypt_dialog->SpeedButton1->click();
  encrypt_dialog->SpeedButton1->click();
  encrypt_dialog->SpeedButton1->click();
  EXPECT_EQ(list(*encrypt_dialog), (std::vector<std::string>{"/d/a", "/d/b", "/d/a"}));
  // Each open call shows title, filter and starting folder, which is the home folder, followed by
  // an empty last field.
  EXPECT_EQ(shell.calls, Calls(3, "open many: Select file to encrypt | Any file(s) (*) | " + home + " | "));
  shell.calls.clear();
  shell.file_name_lists = {{"/d/a.ekc"}};
  decrypt_dialog->SpeedButton1->click();
  EXPECT_EQ(list(*decrypt_dialog), std::vector<std::string>{"/d/a.ekc"});
  EXPECT_EQ(shell.calls, Calls{"open many: Select file to decrypt | Encrypted file(s) (*.ekc) | " + home + " | "});
}

// The checks run in a fixed order: files, then key, then confirmation. Each refusal gives a beep
// and an error and stops the run, and the file list is left as it was.
TEST_F(FileDialogsTest, ChecksBeforeARunInOrder) {
  encrypt_dialog->BitBtn1->click();
  encrypt_dialog->add_files({file_name("a")});
  encrypt_dialog->BitBtn1->click();
  encrypt_dialog->Edit2->setText("right");
  encrypt_dialog->Edit3->setText("right");
  // setText replaces the text, so Edit2 now differs from Edit3.
  encrypt_dialog->Edit2->setText("wrong");  // cleared and retyped differently
  encrypt_dialog->BitBtn1->click();
  decrypt_dialog->BitBtn1->click();
  decrypt_dialog->add_files({file_name("a.ekc")});
  decrypt_dialog->BitBtn1->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: Missing file(s) name!", "beep", "error: Missing encrypt key!", "beep",
                                "error: Invalid confirm encryption key!", "beep", "error: Missing file(s) name!", "beep",
                                "error: Missing decrypt key!"}));
  EXPECT_EQ(list(*encrypt_dialog), std::vector<std::string>{file_name("a").toStdString()});
}

// With "Delete source file after encryption" checked, both sources are removed once encrypted.
// Decrypting the two .ekc files with delete checked brings back the exact contents and removes the
// encrypted files.
TEST_F(FileDialogsTest, EncryptAndDecryptAFolderWithDeleteOn) {
  const std::string big(400000, 'x');
  write_file("a.txt", big);
  write_file("b.txt", "second file");
  encrypt_dialog->add_files({file_name("a.txt"), file_name("b.txt")});
  encrypt_dialog->Edit2->setText("folder key");
  encrypt_dialog->Edit3->setText("folder key");
  encrypt_dialog->CheckBox1->setChecked(true);
  encrypt_dialog->BitBtn1->click();
  // The click returns while the run goes on in the background, and both buttons stay disabled
  // until it ends.
  EXPECT_TRUE(encrypt_dialog->running());
  EXPECT_FALSE(encrypt_dialog->BitBtn1->isEnabled());
  EXPECT_FALSE(encrypt_dialog->BitBtn2->isEnabled());
  // The handlers are called directly because the disabled buttons would ignore clicks. Both calls
  // must leave the run and the list untouched.
  encrypt_dialog->BitBtn1Click();  // a second start during the run does nothing
  encrypt_dialog->BitBtn2Click();  // nor does cancelling
  EXPECT_EQ(list(*encrypt_dialog).size(), 2u);
  wait_for(*encrypt_dialog);
  // The busy cursor brackets the run. Only then does the success message come, after a beep.
  EXPECT_EQ(shell.calls, (Calls{"busy cursor on", "busy cursor off", "beep",
                                "information: Information | File(s) successfully encrypt!"}));
  // A successful run resets the dialog: list, both key boxes, delete box, progress bar and label.
  // It also enables the buttons again.
  EXPECT_TRUE(list(*encrypt_dialog).empty());
  EXPECT_EQ(encrypt_dialog->Edit2->text(), "");
  EXPECT_EQ(encrypt_dialog->Edit3->text(), "");
  EXPECT_FALSE(encrypt_dialog->CheckBox1->isChecked());
  EXPECT_EQ(encrypt_dialog->PB->value(), 0);
  EXPECT_EQ(encrypt_dialog->Label1->text(), "");
  EXPECT_TRUE(encrypt_dialog->BitBtn1->isEnabled());
  EXPECT_FALSE(std::filesystem::exists(path("a.txt")));
  EXPECT_FALSE(std::filesystem::exists(path("b.txt")));

  shell.calls.clear();
  decrypt_dialog->add_files({file_name("a.txt.ekc"), file_name("b.txt.ekc")});
  decrypt_dialog->Edit2->setText("folder key");
  decrypt_dialog->CheckBox1->setChecked(true);
  decrypt_dialog->BitBtn1->click();
  wait_for(*decrypt_dialog);
  EXPECT_EQ(shell.calls, (Calls{"busy cursor on", "busy cursor off", "beep",
                                "information: Information | File(s) successfully decrypt!"}));
  EXPECT_TRUE(read_file("a.txt") == big);
  EXPECT_EQ(read_file("b.txt"), "second file");
  EXPECT_FALSE(std::filesystem::exists(path("a.txt.ekc")));
  EXPECT_TRUE(list(*decrypt_dialog).empty());
}

TEST_F(FileDialogsTest, FailuresAreShownAndTheDialogKeepsItsState) {
  write_file("a", "first");
  write_file("b", "second");
  // "a" is listed twice with delete on. The second entry fails with "Cannot open file", and the
  // run stops at that first failure, so "b" is neither encrypted nor removed.
  encrypt_dialog->add_files({file_name("a"), file_name("a"), file_name("b")});
  encrypt_dialog->Edit2->setText("key");
  encrypt_dialog->Edit3->setText("key");
  encrypt_dialog->CheckBox1->setChecked(true);
  encrypt_dialog->BitBtn1->click();
  wait_for(*encrypt_dialog);
  EXPECT_EQ(shell.calls, (Calls{"busy cursor on", "busy cursor off", "beep",
                                "error: Cannot open file " + path("a").string()}));
  // A failed run keeps the list and the key, so the user can correct the input and start again.
  EXPECT_EQ(list(*encrypt_dialog).size(), 3u);
  EXPECT_EQ(encrypt_dialog->Edit2->text(), "key");
  EXPECT_TRUE(std::filesystem::exists(path("a.ekc")));
  EXPECT_TRUE(std::filesystem::exists(path("b")));
  EXPECT_FALSE(std::filesystem::exists(path("b.ekc")));

  shell.calls.clear();
  decrypt_dialog->add_files({file_name("a.ekc"), file_name("b")});
  decrypt_dialog->Edit2->setText("other key");
  decrypt_dialog->CheckBox1->setChecked(true);
  decrypt_dialog->BitBtn1->click();
  wait_for(*decrypt_dialog);
  // A wrong key gets its own message and empties the label. The encrypted file is kept even though
  // delete is checked.
  EXPECT_EQ(shell.calls, (Calls{"busy cursor on", "busy cursor off", "beep", "error: Your decrypt key is wrong!"}));
  EXPECT_EQ(decrypt_dialog->Label1->text(), "");
  EXPECT_TRUE(std::filesystem::exists(path("a.ekc")));

  shell.calls.clear();
  decrypt_dialog->Edit2->setText("key");
  decrypt_dialog->BitBtn1->click();
  wait_for(*decrypt_dialog);
  // With the right key, a.ekc decrypts back to "a", then "b" is refused because its name does not
  // end in ".ekc".
  EXPECT_EQ(shell.calls, (Calls{"busy cursor on", "busy cursor off", "beep",
                                "error: " + path("b").string() + " : not decrypted, the name does not end in \".ekc\""}));
  EXPECT_EQ(read_file("a"), "first");
  EXPECT_EQ(read_file("b"), "second");
  // After a failure the label still names the file the run stopped at.
  EXPECT_EQ(decrypt_dialog->Label1->text().toStdString(), "File proceed : " + path("b").string());
}

// The local file layer, except that each source is rewritten just before it would be deleted.
class SourceRewrittenBeforeRemoval : public LocalFileSystem {
 public:
  // The append happens before delegating, so the file no longer matches what the run read when
  // remove_file compares it with `read`.
  bool remove_file(const std::filesystem::path& path, const FileIdentity& read) noexcept override {
    std::ofstream(path, std::ios::binary | std::ios::app) << "written meanwhile";
    return LocalFileSystem::remove_file(path, read);
  }
};

TEST_F(FileDialogsTest, ASourceChangedAfterItWasReadIsKeptAndNamed) {
  SourceRewrittenBeforeRemoval file_system;
  // The replacement file layer is a local object. wait_for lets the run end while it still exists.
  encrypt_dialog->use_file_system(&file_system);
  write_file("a", "first");
  encrypt_dialog->add_files({file_name("a")});
  encrypt_dialog->Edit2->setText("key");
  encrypt_dialog->Edit3->setText("key");
  encrypt_dialog->CheckBox1->setChecked(true);
  encrypt_dialog->BitBtn1->click();
  wait_for(*encrypt_dialog);
  // Six calls are expected: the busy-cursor pair, a beep and error naming the changed source, then
  // a beep and the success message. Refusing to delete does not fail the run.
  ASSERT_EQ(shell.calls.size(), 6u);
  EXPECT_EQ(shell.calls[2], "beep");
  // rfind at position 0 checks only the start of the message. The text after "changed after it was
  // read" is not fixed here.
  EXPECT_EQ(shell.calls[3].rfind("error: " + path("a").string() + " : changed after it was read", 0), 0u)
      << shell.calls[3];
  EXPECT_EQ(shell.calls[4], "beep");
  EXPECT_EQ(shell.calls[5], "information: Information | File(s) successfully encrypt!");
  // The source keeps both its content and the later write, and the encrypted copy exists beside
  // it.
  EXPECT_EQ(read_file("a"), "firstwritten meanwhile");
  EXPECT_TRUE(std::filesystem::exists(path("a.ekc")));
}

// Cancel empties the list and the key boxes but, unlike a successful run, leaves the delete box
// checked.
TEST_F(FileDialogsTest, CancelClearsAndCloses) {
  encrypt_dialog->add_files({"/d/a"});
  encrypt_dialog->Edit2->setText("k");
  encrypt_dialog->Edit3->setText("k");
  encrypt_dialog->CheckBox1->setChecked(true);
  encrypt_dialog->BitBtn2->click();
  EXPECT_TRUE(list(*encrypt_dialog).empty());
  EXPECT_EQ(encrypt_dialog->Edit2->text(), "");
  EXPECT_EQ(encrypt_dialog->Edit3->text(), "");
  EXPECT_TRUE(encrypt_dialog->CheckBox1->isChecked());
  decrypt_dialog->add_files({"/d/a.ekc"});
  decrypt_dialog->Edit2->setText("k");
  decrypt_dialog->BitBtn2->click();
  EXPECT_TRUE(list(*decrypt_dialog).empty());
  EXPECT_EQ(decrypt_dialog->Edit2->text(), "");
}

// With the mask off an edit keeps its text in the undo history; a key the dialog cleared
// (by a cancel or after a run) never comes back with an undo.
TEST_F(FileDialogsTest, AClearedKeyCannotBeUndoneBack) {
  write_file("a", "plain");
  // Unmasking lets the line edits keep an undo history. keyClicks then types the keys as a user
  // would, building that history.
  encrypt_dialog->WM->click();
  encrypt_dialog->add_files({file_name("a")});
  QTest::keyClicks(encrypt_dialog->Edit2, "encrypt key");
  QTest::keyClicks(encrypt_dialog->Edit3, "encrypt key");
  encrypt_dialog->BitBtn1->click();
  wait_for(*encrypt_dialog);
  ASSERT_TRUE(std::filesystem::exists(path("a.ekc")));
  decrypt_dialog->WM->click();
  QTest::keyClicks(decrypt_dialog->Edit2, "decrypt key");
  decrypt_dialog->BitBtn2->click();
  // Every box must still be unmasked, and undo must not bring any key back after the dialog
  // cleared it.
  for (QLineEdit* edit : {encrypt_dialog->Edit2, encrypt_dialog->Edit3, decrypt_dialog->Edit2}) {
    SCOPED_TRACE(edit->objectName().toStdString());
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    edit->undo();
    EXPECT_TRUE(edit->text().isEmpty());
  }
}

TEST_F(FileDialogsTest, DroppedFilesAreAdded) {
  // Files dropped on the decryption dialog are appended in drop order.
  drop_files(decrypt_dialog.get(), {file_name("x.ekc"), file_name("y.ekc")});
  EXPECT_EQ(list(*decrypt_dialog), (std::vector<std::string>{file_name("x.ekc").toStdString(), file_name("y.ekc").toStdString()}));

  // Onto the main window, or its message field: the encryption dialog opens with them.
  std::vector<std::string> seen;
  int opened = 0;
  // Both targets are tried: the main window itself, and the viewport of Memo1, which is the widget
  // that receives drops in a text edit.
  for (QWidget* target : {static_cast<QWidget*>(window.get()), window->Memo1->viewport()}) {
    // When the encryption dialog is shown, this records its list, counts the opening and cancels.
    // The cancel empties the list before the next target is tried.
    WhenShown closer(encrypt_dialog.get(), [&] {
      seen = list(*encrypt_dialog);
      ++opened;
      encrypt_dialog->BitBtn2->click();
    });
    drop_files(target, {file_name("z")});
    QElapsedTimer timer;
    timer.start();
    while (opened == 0 && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(seen, std::vector<std::string>{file_name("z").toStdString()});
    // The count is reset so the wait for the next target starts from zero.
    opened = 0;
  }
  // The dropped path must not land in the message text.
  EXPECT_TRUE(window->Memo1->toPlainText().isEmpty());
}

TEST_F(FileDialogsTest, MainWindowCommandsOpenTheDialogs) {
  for (const char* name : {"Encrypt2", "Decrypt2"}) {
    QAction* command = window->findChild<QAction*>(name);
    ASSERT_TRUE(command->isEnabled());
    // Encrypt2 must open the encryption dialog and Decrypt2 the decryption dialog.
    QDialog* expected = std::string(name) == "Encrypt2" ? static_cast<QDialog*>(encrypt_dialog.get()) : decrypt_dialog.get();
    bool shown = false;
    // The zero-delay timer runs from the event loop once the dialog is up. It records that the
    // dialog is visible and rejects it, so a modal run of the dialog ends and trigger returns.
    QTimer::singleShot(0, expected, [&] {
      shown = expected->isVisible();
      expected->reject();
    });
    command->trigger();
    EXPECT_TRUE(shown) << name;
  }
  // The toolbar buttons CEnc and SpeedButton2 are enabled as well.
  EXPECT_TRUE(window->findChild<QToolButton*>("CEnc")->isEnabled());
  EXPECT_TRUE(window->findChild<QToolButton*>("SpeedButton2")->isEnabled());
}

}  // namespace
}  // namespace kestrel::app::testing
