// Wiping secrets (passphrases, key schedules, session keys) so that they do not linger in
// freed memory. The compiler may not drop these writes as dead stores.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace kestrel {

void secure_wipe(void* data, std::size_t size) noexcept;

inline void secure_wipe(std::string& s) noexcept {
  secure_wipe(s.data(), s.size());
  s.clear();
}

template <class T>
void secure_wipe(std::vector<T>& v) noexcept {
  secure_wipe(v.data(), v.size() * sizeof(T));
  v.clear();
}

// A string that wipes its bytes when it goes out of scope, for secrets held in a local.
class SecretString {
 public:
  SecretString() = default;
  // A short string moves by copying its bytes out of its own inline buffer, which keeps them:
  // that buffer is wiped too.
  explicit SecretString(std::string value) : value_(std::move(value)) { secure_wipe(value.data(), value.capacity()); }
  SecretString(const SecretString&) = delete;
  SecretString& operator=(const SecretString&) = delete;
  ~SecretString() { secure_wipe(value_); }

  std::string& get() noexcept { return value_; }
  const std::string& get() const noexcept { return value_; }

 private:
  std::string value_;
};

}  // namespace kestrel
