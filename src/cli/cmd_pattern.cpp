// kestrelcode-cli pattern --from S --to R [--subject X] [--date]: prints the message heading.
#include "command.h"

#include "message/pattern.h"
#include "platform/local_clock.h"

#include <clocale>
#include <iostream>
#include <memory>

namespace kestrel::cli {

Command add_pattern(CLI::App& app) {
  auto pattern = std::make_shared<MessagePattern>();
  CLI::App* sub = app.add_subcommand("pattern", "Print the standard message heading (sender, recipient, subject, date)");
  sub->add_option("--from", pattern->sender, "Sender name")->option_text("S");
  sub->add_option("--to", pattern->recipient, "Recipient name")->option_text("R");
  sub->add_option("--subject", pattern->subject, "Subject (\"None\" when empty)")->option_text("X");
  sub->add_flag("--date", pattern->with_dating, "Insert the current date and time");
  auto run = [pattern] {
    // A missing name is the dialog's refusal, with its text, not a usage error.
    const std::string refusal = pattern_refusal(*pattern);
    if (!refusal.empty()) return refuse(refusal);
    if (pattern->with_dating) {
      std::setlocale(LC_TIME, "");
      const LocalDateTime now = local_date_time_now();
      pattern->date = now.date;
      pattern->time = now.time;
    }
    for (const std::string& line : pattern_lines(*pattern)) std::cout << line << '\n';
    return std::cout.flush() ? kExitOk : kExitFailure;
  };
  return {sub, run};
}

}  // namespace kestrel::cli
