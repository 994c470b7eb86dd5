// The message pattern: the standard eleven-line heading that names sender, recipient, subject
// and, if wanted, the date and time a message was written. The desktop program's pattern
// dialog and `kestrelcode-cli pattern` both write it from here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct MessagePattern {
  std::string recipient;
  std::string sender;
  std::string subject;      // empty means "None"
  bool with_dating = false;  // false writes "unknown" as the dating
  std::string date;          // the user's short date, used with with_dating
  std::string time;          // the user's long time, used with with_dating
};

// Why Apply is refused, checked in this order: "Not entered Recipient name!", then
// "Not entered Sender name!". Empty when the pattern is accepted. Only an empty name counts:
// a name of spaces is a name.
std::string pattern_refusal(const MessagePattern& pattern);

// The subject the heading carries: "None" for an empty subject, otherwise as typed.
std::string pattern_subject(std::string_view subject);

// The eleven heading lines, without line ends. Names and subject are used exactly as typed
// (no trimming); the subject goes through pattern_subject.
std::vector<std::string> pattern_lines(const MessagePattern& pattern);

}  // namespace kestrel
