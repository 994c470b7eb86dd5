/*
 * Builds the controls that the encrypt and decrypt dialogs share, and runs one batch over the
 * listed files on a QThread. start_run copies the paths and the key, disables the buttons and
 * starts the worker. The worker's callbacks post label and progress updates to the dialog's thread
 * through queued calls. On QThread::finished, finish_run deletes the thread, re-enables the
 * controls and reports the result. While thread_ is set, running() is true, and closing, Escape,
 * drops and new runs are all refused.
 */
#include "file_crypt_dialog.h"

#include "default_handler.h"
#include "file_locations.h"
#include "files/ekc_texts.h"
#include "platform/secure_memory.h"
#include "qt_text.h"
#include "widget_style.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <vector>

namespace kestrel::app {

FileCryptDialog::FileCryptDialog(Shell& shell, FileDirection direction, const Texts& texts, QWidget* parent)
    : QDialog(parent), shell_(shell), direction_(direction), texts_(texts) {
  setWindowTitle(QString::fromLatin1(texts.caption));
  setModal(true);
  setAcceptDrops(true);
  column_ = new QVBoxLayout(this);

  FileGroup = new QGroupBox(QString::fromLatin1(texts.file_group), this);
  auto* files = new QHBoxLayout(FileGroup);
  FileList = new QListWidget(FileGroup);
  FileList->setObjectName(QStringLiteral("FileList"));
  SpeedButton1 = new QToolButton(FileGroup);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setToolTip(QStringLiteral("Open file(s)"));
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  files->addWidget(FileList);
  files->addWidget(SpeedButton1, 0, Qt::AlignTop);
  column_->addWidget(FileGroup);

  KeyGroup = new QGroupBox(QString::fromLatin1(texts.key_group), this);
  auto* key = new QVBoxLayout(KeyGroup);
  Edit2 = new QLineEdit(KeyGroup);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->setEchoMode(QLineEdit::Password);
  key->addWidget(Edit2);
  column_->addWidget(KeyGroup);

  WM = new QCheckBox(QStringLiteral("Without mask"), this);
  WM->setObjectName(QStringLiteral("WM"));
  CheckBox1 = new QCheckBox(QString::fromLatin1(texts.delete_source), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  PB = new QProgressBar(this);
  PB->setObjectName(QStringLiteral("PB"));
  PB->setRange(0, 100);
  PB->setValue(0);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  show_as_plain_text(Label1);
  column_->addWidget(WM);
  column_->addWidget(CheckBox1);
  column_->addWidget(PB);
  column_->addWidget(Label1);

  auto* buttons = new QHBoxLayout;
  BitBtn1 = new QPushButton(QString::fromLatin1(texts.button), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("&Cancel"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  column_->addLayout(buttons);

  // Only the open button is connected here; each derived dialog connects its own buttons and check
  // box.
  connect_guarded(SpeedButton1, &QToolButton::clicked, this, shell_, &FileCryptDialog::SpeedButton1Click);
}

FileCryptDialog::~FileCryptDialog() {
  if (thread_ != nullptr) {
    // The program is ending during a run: the file in progress is left as it was.
    cancel_ = true;
    thread_->wait();
    delete thread_;
  }
}

void FileCryptDialog::add_files(const QStringList& paths) {
  if (!paths.isEmpty()) FileList->addItems(paths);
}

void FileCryptDialog::SpeedButton1Click() {
  FileDialogOptions options;
  options.title = QString::fromLatin1(texts_.open_title);
  options.filter = QString::fromLatin1(texts_.open_filter);
  options.initial_folder = dialog_start_folder();
  add_files(shell_.open_file_names(this, options));
}

void FileCryptDialog::toggle_mask(QLineEdit* edit) {
  edit->setEchoMode(edit->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

void FileCryptDialog::start_run(const std::string& key) {
  if (running()) return;
  std::vector<std::filesystem::path> files;
  // The paths are copied out before the run, so the worker never reads the list widget.
  for (int i = 0; i < FileList->count(); ++i) files.push_back(to_path(FileList->item(i)->text()));

  shell_.set_busy_cursor(true);
  constexpr int kPermille = 1000;
  // Progress is shown in thousandths: 2 GB done of 8 GB shows 2*1000/8 = 250.
  PB->setRange(0, kPermille);
  PB->setValue(0);
  for (QWidget* control : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(SpeedButton1)})
    control->setEnabled(false);
  cancel_ = false;
  // -1 matches no real value, so the first progress report always reaches the bar.
  shown_permille_ = -1;
  result_.reset();

  // The key is moved into a SecretString shared with the worker lambda, so it outlives the key
  // argument, which the caller may wipe once this returns.
  auto secret = std::make_shared<SecretString>();
  secret->get() = key;  // copied into place: no moved-from temporary keeps the bytes
  auto names = std::make_shared<QStringList>();
  // The file names are kept as text for the label: names->at(index) is the file the batch has just
  // started.
  for (int i = 0; i < FileList->count(); ++i) *names += FileList->item(i)->text();
  FileBatchOptions options;
  options.direction = direction_;
  options.delete_source = CheckBox1->isChecked();
  options.cancel = &cancel_;
  options.file_system = file_system_;
  // This runs on the worker thread, so the label is changed only through a queued call on the
  // dialog's thread.
  options.on_file_started = [this, names](std::size_t index) {
    const QString text = QString::fromLatin1(ekc_text::kFileProceed) + names->at(static_cast<qsizetype>(index));
    QMetaObject::invokeMethod(this, [this, text] { Label1->setText(text); }, Qt::QueuedConnection);
  };
  options.on_progress = [this](uint64_t done, uint64_t total) {
    // A zero total shows as complete. Otherwise, 3 of 8 bytes gives 3*1000/8 = 375.
    const int permille = total == 0 ? kPermille : static_cast<int>(done * kPermille / total);
    // exchange stores the new value and returns the old one. A repeated value posts nothing, so
    // many small reads do not flood the event queue.
    if (shown_permille_.exchange(permille) == permille) return;
    QMetaObject::invokeMethod(this, [this, permille] { PB->setValue(permille); }, Qt::QueuedConnection);
  };
  // The lambda owns its copies of the files, the secret and the options. result_ is written on the
  // worker thread and read only after finished.
  thread_ = QThread::create([this, files = std::move(files), secret, options = std::move(options)] {
    result_ = run_file_batch(files, secret->get(), options);
  });
  // finished is emitted on the worker thread, so this automatic connection queues finish_run to
  // the dialog's thread.
  connect(thread_, &QThread::finished, this, &FileCryptDialog::finish_run);
  thread_->start();
}

void FileCryptDialog::finish_run() {
  // wait() makes sure the thread has fully stopped before it is deleted. Setting thread_ to null
  // is what makes running() false again.
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  shell_.set_busy_cursor(false);
  for (QWidget* control : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(SpeedButton1)})
    control->setEnabled(true);
  // value_or gives a default FileBatchResult if the worker stored none. result_ is reset so that
  // the next run starts empty.
  const FileBatchResult result = result_.value_or(FileBatchResult{});
  result_.reset();
  // Sources that changed after they were read were kept; their outputs are complete. Say so
  // before the outcome, so that the user does not assume they are gone.
  if (!result.kept_sources.empty()) {
    QStringList kept;
    for (const std::string& text : result.kept_sources) kept += to_qstring(text);
    shell_.error_box(this, kept.join(QLatin1Char('\n')));
  }
  if (result.ok()) {
    // The bar is filled to its maximum of 1000, whatever the last queued value was.
    PB->setValue(PB->maximum());
    shell_.beep();
    shell_.information_box(this, QStringLiteral("Information"), QString::fromLatin1(texts_.success));
    reset_after_success();
  } else {
    // The files before the failing one are done; the list, the key and the bar stay as they
    // are so that the user can see where the run stopped.
    if (result.message == ekc_text::kWrongKey) Label1->clear();
    shell_.error_box(this, to_qstring(result.message));
  }
  emit run_finished();
}

void FileCryptDialog::reject() {
  // Escape does nothing during a run; the run has to end first.
  if (!running()) QDialog::reject();
}

void FileCryptDialog::closeEvent(QCloseEvent* event) {
  // Closing the window is ignored during a run, for the same reason.
  if (running())
    event->ignore();
  else
    QDialog::closeEvent(event);
}

void FileCryptDialog::dragEnterEvent(QDragEnterEvent* event) {
  // The drag must be accepted here for a drop to arrive. Drags with no local files, and drags
  // during a run, are refused.
  if (!running() && !dropped_local_files(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void FileCryptDialog::dropEvent(QDropEvent* event) {
  const QStringList paths = dropped_local_files(event->mimeData());
  // Both conditions are checked again at drop time, since a run may have started after the drag
  // entered.
  if (paths.isEmpty() || running()) return;
  add_files(paths);
  event->acceptProposedAction();
}

}  // namespace kestrel::app
