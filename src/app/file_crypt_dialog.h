// What the file encryption dialog TForm6 and the file decryption dialog TForm7 share: the file
// list with its open button and drop target, the key edit with its "Without mask" box, the
// delete option, the progress bar and label, the two buttons, and the run itself.
//
// A run goes to a worker thread (the core's parallel batch), so the window stays live; the
// progress bar follows the bytes done, the label names the file being processed, and neither
// button can start or disturb anything until the run has finished.
#pragma once
#include "files/file_batch.h"
#include "shell.h"

#include <QDialog>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QThread;
class QToolButton;
class QVBoxLayout;

namespace kestrel::app {

class FileCryptDialog : public QDialog {
  Q_OBJECT

 public:
  ~FileCryptDialog() override;

  // Appends paths to FileList in the order given, duplicates included.
  void add_files(const QStringList& paths);
  // The file layer the runs use (the local one unless a test stands in its own).
  void use_file_system(FileSystem* file_system) noexcept { file_system_ = file_system; }
  bool running() const noexcept { return thread_ != nullptr; }

  QGroupBox* FileGroup = nullptr;
  QListWidget* FileList = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QGroupBox* KeyGroup = nullptr;
  QLineEdit* Edit2 = nullptr;
  QCheckBox* WM = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QProgressBar* PB = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 signals:
  // A run has ended and its outcome has been shown.
  void run_finished();

 public slots:
  void SpeedButton1Click();
  void reject() override;

 public:
  // The texts that tell the two dialogs apart.
  struct Texts {
    const char* caption;
    const char* file_group;
    const char* key_group;
    const char* delete_source;
    const char* button;
    const char* open_title;
    const char* open_filter;
    const char* success;
  };

 protected:

  FileCryptDialog(Shell& shell, FileDirection direction, const Texts& texts, QWidget* parent);

  // The column of controls, for the derived dialog to add its own between the standard ones.
  QVBoxLayout* column() const noexcept { return column_; }
  // Starts the run over FileList with the key (after the dialog's own checks).
  void start_run(const std::string& key);
  // Resets and closes after a successful run.
  virtual void reset_after_success() = 0;
  // Masked display on or off for an edit: "*" or the characters themselves.
  static void toggle_mask(QLineEdit* edit);

  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  Shell& shell_;

 private:
  void finish_run();

  const FileDirection direction_;
  const Texts texts_;
  QVBoxLayout* column_ = nullptr;
  QThread* thread_ = nullptr;
  FileSystem* file_system_ = nullptr;
  std::atomic<bool> cancel_{false};
  std::atomic<int> shown_permille_{-1};
  std::optional<FileBatchResult> result_;  // written by the worker before it ends
};

}  // namespace kestrel::app
