// The Blowfish component's own exceptions; what() is the user-visible text. A character
// outside the alphabet in encoded text raises the general EConvertError (platform/exception.h).
#pragma once
#include "platform/exception.h"

namespace kestrel {

// No key set, a key of the wrong length, or no initialisation vector in a chained mode.
class EKeyError : public Exception {
 public:
  using Exception::Exception;
};

// Cipher text that cannot be decrypted: too short, or not a whole number of blocks.
class EInputError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace kestrel
