// Secrets in the windows (passphrases, file keys): wiping the copies the windows make of them
// and emptying the edits that held them. Qt's edits keep copies out of reach (the undo
// history, the display text while unmasked, buffers left behind as the text grew); what the
// windows themselves copy is wiped here.
#pragma once
#include "platform/secure_memory.h"

#include <QString>

#include <cstddef>
#include <string>
#include <utility>

class QLineEdit;

namespace kestrel::app {

// A string that holds its characters alone is overwritten in place, the free space of its block
// included (editing can leave moved or removed characters there), and left empty with its
// block. A string that shares its characters is only let go: they belong to another owner too,
// an edit that still shows them, say.
void wipe(QString& text) noexcept;

// Empties an edit that held a secret. The edit lets go of its text and undo history; the
// characters are then overwritten, once nothing else holds them.
void clear_secret(QLineEdit& edit);

// Gives an edit a secret, wiping the one it held.
void set_secret(QLineEdit& edit, const QString& text);

// Overwrites a buffer holding a secret (a std::string, a list of code points) when the scope
// ends, however it ends. The buffer is a named local built in place, so that no moved-from
// copy of it is left behind.
template <class Buffer>
class WipedOnExit {
 public:
  explicit WipedOnExit(Buffer& secret) noexcept : secret_(secret) {}
  WipedOnExit(const WipedOnExit&) = delete;
  WipedOnExit& operator=(const WipedOnExit&) = delete;
  ~WipedOnExit() {
    // An empty Qt container has no block yet; asking for its data() would make one.
    if (secret_.size() != 0)
      secure_wipe(secret_.data(), static_cast<std::size_t>(secret_.size()) * sizeof(*secret_.data()));
  }

 private:
  Buffer& secret_;
};

// A secret that a dialog hands back to its caller. Moving it leaves nothing in the source:
// an ordinary move of a short string copies its bytes out of the string's own buffer and
// leaves them there. Wiped when it goes.
class HandedSecret {
 public:
  HandedSecret() = default;
  explicit HandedSecret(const std::string& value) : value_(value) {}
  HandedSecret(HandedSecret&& other) noexcept : value_(std::move(other.value_)) { other.wipe_moved_from(); }
  HandedSecret& operator=(HandedSecret&& other) noexcept {
    if (this != &other) {
      secure_wipe(value_);  // a move may hand this buffer over to other
      value_ = std::move(other.value_);
      other.wipe_moved_from();
    }
    return *this;
  }
  HandedSecret(const HandedSecret&) = delete;
  HandedSecret& operator=(const HandedSecret&) = delete;
  ~HandedSecret() { secure_wipe(value_); }

  const std::string& get() const noexcept { return value_; }

 private:
  void wipe_moved_from() noexcept {
    secure_wipe(value_.data(), value_.capacity());
    value_.clear();
  }

  std::string value_;
};

// Replaces a secret a window keeps with one a dialog handed back, wiping the old one.
inline void keep_secret(std::string& kept, const HandedSecret& handed) {
  secure_wipe(kept);
  kept = handed.get();
}

}  // namespace kestrel::app
