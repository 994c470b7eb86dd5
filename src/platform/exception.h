// The one base of every exception a component raises. what() is the user-visible text,
// exactly as the windows and the command line show it.
#pragma once
#include <stdexcept>
#include <string>

namespace kestrel {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A file could not be opened, read, created or written: the runtime's I/O error.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

// A text that cannot be converted: a character outside an alphabet, a part that is not a
// number. The runtime's general conversion error, raised by codecs and parsers of any layer.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace kestrel
