// The encrypted message block as lines of text, and the plain text carried inside it.
//
//   1  "     ------ Begin Info -------"
//   2  recipient's owner name, as the key database holds it
//   3  recipient's public key (44 characters)
//   4  exchanged value made for this message
//   5  "     ----- Begin Message -----"   (never compared: any text passes)
//   6+ the armoured cipher text, 64 characters per line, the last line 1..64
//
// No end line. Every function here takes any bytes and stays inside them.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

inline constexpr std::string_view kBeginInfoLine = "     ------ Begin Info -------";
inline constexpr std::string_view kBeginMessageLine = "     ----- Begin Message -----";
inline constexpr std::size_t kBodyLineLength = 64;

// What the decrypt flow reads from a block. Lines missing at the end read as empty.
struct MessageBlock {
  std::string owner_name;
  std::string public_key;
  std::string exchanged_value;
  std::string armoured_body;  // lines 6 to the end joined without separators
};

// nullopt unless the first line is exactly kBeginInfoLine (an empty list included).
std::optional<MessageBlock> read_message_block(const std::vector<std::string>& lines);

// The five header lines followed by the body lines cut from the armoured text.
std::vector<std::string> make_message_block(const std::string& owner_name, const std::string& public_key,
                                            const std::string& exchanged_value, std::string_view armoured);

// Cuts armour output into body lines: 64 characters, then the 2 line-break characters after
// them are skipped. The armour breaks after exactly every 64th character, so no break reaches a line.
std::vector<std::string> cut_body_lines(std::string_view armoured);

// Every line followed by LF CR (the last one too).
std::string join_message_lines(const std::vector<std::string>& lines);

// The inverse of join_message_lines: a line ends at each LF, and the byte after the LF (the
// CR of the pair) is skipped. Text after the last LF becomes a last line.
std::vector<std::string> split_message_text(std::string_view plain);

// True when plain is what join_message_lines makes: empty, or ending in LF CR.
bool ends_like_joined_lines(std::string_view plain) noexcept;

}  // namespace kestrel
