// The text of the exception an action raises, or "(nothing raised)": lets a table of cases
// compare error texts with EXPECT_EQ.
#pragma once
#include <exception>
#include <string>

namespace kestrel::test {

template <class Action>
std::string error_text(Action action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing raised)";
}

}  // namespace kestrel::test
