// Text from outside shown on a terminal: owner names from message blocks and key files, file
// names, and error texts that quote them. Printed as they are, their control characters would
// move the cursor, rewrite what is on the screen, retitle the window or answer back.
//
// The inert form: each C0 control (0x00-0x1F), DEL (0x7F) and C1 control becomes \xNN (two
// lower-case hex digits) and a backslash becomes \\; every other byte passes unchanged. A
// backslash in the result therefore always starts an escape, and the original is recoverable.
//
// Which bytes are C1 depends on how the terminal reads bytes. On an 8-bit terminal every byte
// 0x80-0x9F is a C1 control. On a UTF-8 terminal a byte 0x80-0x9F inside a valid UTF-8
// sequence is part of an ordinary character ("\xc3\x96" is "Ö") and passes; the sequences of
// the C1 code points U+0080-U+009F ("\xc2\x9b" is CSI) and every byte 0x80-0x9F that is not
// part of a valid sequence are escaped.
#pragma once
#include <string>
#include <string_view>

namespace kestrel::cli {

enum class TerminalCharset { Utf8, EightBit };

// The character set that the locale variables name: the first of LC_ALL, LC_CTYPE and LANG
// that is set and not empty decides (null for unset); UTF-8 when it names "UTF-8" or "utf8"
// in any letter case, 8-bit otherwise (no locale at all included).
TerminalCharset terminal_charset(const char* lc_all, const char* lc_ctype, const char* lang);

// terminal_charset of this process's environment, read once.
TerminalCharset terminal_charset();

// text in the inert form for charset.
std::string inert_text(std::string_view text, TerminalCharset charset);

// text in the inert form for this process's terminal_charset().
std::string inert_text(std::string_view text);

// The decrypt prompt, naming the owner that the message block names.
std::string decrypt_prompt(std::string_view owner, TerminalCharset charset);

}  // namespace kestrel::cli
