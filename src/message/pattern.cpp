// The message pattern heading.
#include "message/pattern.h"

namespace kestrel {

// Only the first missing name is reported; the sender is checked only once a recipient is given.
std::string pattern_refusal(const MessagePattern& pattern) {
  if (pattern.recipient.empty()) return "Not entered Recipient name!";
  if (pattern.sender.empty()) return "Not entered Sender name!";
  return {};
}

// The subject is kept exactly as typed, so a subject of spaces is not replaced by "None".
std::string pattern_subject(std::string_view subject) {
  return subject.empty() ? std::string("None") : std::string(subject);
}

std::vector<std::string> pattern_lines(const MessagePattern& pattern) {
  // The labels are padded to 18 characters so that the colons line up.
  const std::string dating =
      pattern.with_dating ? pattern.date + " / " + pattern.time : std::string("unknown");
  // When with_dating is false, the date and time are ignored and the dating line reads "Message
  // dating  : unknown".
  return {
      "____________Kestrelcode_Message___________",
      "",
      "Message From    : " + pattern.sender,
      "",
      "Message To      : " + pattern.recipient,
      "",
      "Message Subj    : " + pattern_subject(pattern.subject),
      "",
      "Message dating  : " + dating,
      "",
      "_____________Begin Message Body____________",
  };
}

}  // namespace kestrel
