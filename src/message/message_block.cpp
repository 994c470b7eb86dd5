/*
 * Reads the message block and builds it again, and turns plain text into LF CR joined lines and
 * back. make_message_block cuts the body with cut_body_lines. split_message_text undoes
 * join_message_lines.
 */
#include "message/message_block.h"

#include "platform/text_file.h"

namespace kestrel {

std::optional<MessageBlock> read_message_block(const std::vector<std::string>& lines) {
  if (lines.empty() || lines.front() != kBeginInfoLine) return std::nullopt;
  // A short block reads its missing header lines as empty strings.
  const auto line = [&](std::size_t index) { return index < lines.size() ? lines[index] : std::string(); };
  MessageBlock block{line(1), line(2), line(3), {}};
  // The body starts at index 5, so the Begin Message line at index 4 is skipped and never
  // compared.
  for (std::size_t i = 5; i < lines.size(); ++i) block.armoured_body += lines[i];
  return block;
}

std::vector<std::string> make_message_block(const std::string& owner_name, const std::string& public_key,
                                            const std::string& exchanged_value, std::string_view armoured) {
  std::vector<std::string> lines{std::string(kBeginInfoLine), owner_name, public_key, exchanged_value,
                                 std::string(kBeginMessageLine)};
  for (std::string& body_line : cut_body_lines(armoured)) lines.push_back(std::move(body_line));
  return lines;
}

std::vector<std::string> cut_body_lines(std::string_view armoured) {
  std::vector<std::string> lines;
  while (!armoured.empty()) {
    lines.emplace_back(armoured.substr(0, kBodyLineLength));
    // For 140 armoured characters, the first line takes 64 and 66 are dropped, then again, and the
    // last 8 make a third line. min stops the skip at the end.
    armoured.remove_prefix(std::min(armoured.size(), kBodyLineLength + 2));
  }
  return lines;
}

std::string join_message_lines(const std::vector<std::string>& lines) { return join_lines(lines, "\n\r"); }

std::vector<std::string> split_message_text(std::string_view plain) {
  std::vector<std::string> lines;
  while (!plain.empty()) {
    const std::size_t lf = plain.find('\n');
    if (lf == std::string_view::npos) {
      lines.emplace_back(plain);
      break;
    }
    lines.emplace_back(plain.substr(0, lf));
    // "a\n\rb\n\r" gives "a" and "b", with no empty line after the last pair.
    plain.remove_prefix(std::min(plain.size(), lf + 2));
  }
  return lines;
}

bool ends_like_joined_lines(std::string_view plain) noexcept {
  return plain.empty() || (plain.size() >= 2 && plain.substr(plain.size() - 2) == "\n\r");
}

}  // namespace kestrel
