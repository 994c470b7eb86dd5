// The main window's controls, menus, pop-up menu, tool buttons and hints.
#include "main_window_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <span>

namespace kestrel::app::testing {
namespace {

using Entries = std::vector<std::string>;

// A menu's entries in order: the caption, "-" for a separator, "(off)" after a disabled one.
Entries entries(const QMenu& menu) {
  // Writes separators as "-" and marks disabled entries, so a single comparison checks the
  // captions, their order and which entries are enabled.
  Entries result;
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      result.push_back("-");
    } else {
      // The captions keep their & mnemonic markers, as the expected lists show.
      result.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (off)"));
    }
  }
  return result;
}

TEST_F(MainWindowTest, MenuBarHasTheMenusInOrderWithTheirEntries) {
  const std::vector<std::pair<std::string, Entries>> expected = {
      {"&Message",
       {"&Insert pattern...", "&Clear message field", "-", "&Load from file to message field",
        "&Save to file from message field", "-", "&Exit"}},
      {"&Clipboard", {"&Copy to clipboard...", "&Paste from clipboard..."}},
      {"&Action", {"&Encrypt message...", "&Decrypt message..."}},
      {"&Key actions", {"&Create new key...", "&Key manager..."}},
      {"&Conventional encrypt", {"&Encrypt file(s)...", "&Decrypt file(s)..."}},
      {"&Help", {"&Info", "&About"}},
  };
  const QList<QAction*> menus = window->menuBar()->actions();
  // The count is asserted first, so indexing menus by the position in expected never goes out of
  // range.
  ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const QAction* menu = menus[static_cast<qsizetype>(i)];
    EXPECT_EQ(menu->text().toStdString(), expected[i].first);
    // The ASSERT stops the test before a missing submenu could be dereferenced.
    ASSERT_NE(menu->menu(), nullptr);
    EXPECT_EQ(entries(*menu->menu()), expected[i].second) << expected[i].first;
  }
}

TEST_F(MainWindowTest, PopupMenuOfTheMessageFieldInOrder) {
  EXPECT_EQ(entries(*window->PopupMenu1),
            (Entries{"Save to file", "Load from file", "-", "Copy to clipboard", "Paste from clipboard", "-",
                     "Message field color...", "Font color...", "-", "Clear"}));
  // With CustomContextMenu the field emits a request signal instead of showing Qt's built-in edit
  // menu.
  EXPECT_EQ(window->Memo1->contextMenuPolicy(), Qt::CustomContextMenu);
}

struct ButtonCase {
  const char* name;
  const char* hint;
  bool enabled;
};

// Sorts by each button's top-left corner mapped into its top-level window: by x for a row, by y
// for a column. The vector is taken by value, so the caller's order is left as it was.
std::vector<std::string> names_in_order(std::vector<QToolButton*> buttons, bool by_row) {
  std::sort(buttons.begin(), buttons.end(), [by_row](const QToolButton* a, const QToolButton* b) {
    return by_row ? a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x()
                  : a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
  });
  std::vector<std::string> names;
  for (const QToolButton* button : buttons) names.push_back(button->objectName().toStdString());
  return names;
}

TEST_F(MainWindowTest, ToolButtonsHaveTheirHintsPlacesAndStates) {
  const ButtonCase large[] = {
      {"Keys", "Create new key", true},     {"KeyMan", "Kestrelcode Key Manager", true},
      {"EncB", "Encrypt message", true},    {"DecB", "Decrypt message", true},
      {"InfoB", "About Kestrelcode", true}, {"ExitB", "Exit", true},
  };
  const ButtonCase small[] = {
      {"CopyToClip", "Copy to clipboard", true},
      {"SpeedButton1", "Paste from clipboard", true},
      {"Patt", "Insert pattern", true},
      {"Load", "Load from file to message field", true},
      {"Save", "Save to file from message field", true},
      {"ClearMes", "Clear message field", true},
      {"CEnc", "Encrypt file(s)", true},
      {"SpeedButton2", "Decrypt file(s)", true},
  };
  window->show();  // lays the window out
  // Records each button found, and its expected name, in the listed order. An ASSERT inside the
  // lambda returns only from the lambda, so a missing button is left out and the size checks below
  // then stop the test.
  const auto check = [this](std::span<const ButtonCase> cases, std::vector<QToolButton*>& buttons,
                            std::vector<std::string>& names) {
    for (const ButtonCase& c : cases) {
      SCOPED_TRACE(c.name);
      auto* button = window->findChild<QToolButton*>(c.name);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->toolTip().toStdString(), c.hint);
      EXPECT_EQ(button->isEnabled(), c.enabled);
      EXPECT_TRUE(button->autoRaise());  // flat
      buttons.push_back(button);
      names.push_back(c.name);
    }
  };
  std::vector<QToolButton*> column, row;
  std::vector<std::string> column_names, row_names;
  check(large, column, column_names);
  check(small, row, row_names);
  ASSERT_EQ(column.size(), std::size(large));
  ASSERT_EQ(row.size(), std::size(small));
  EXPECT_EQ(names_in_order(column, false), column_names);  // top to bottom
  EXPECT_EQ(names_in_order(row, true), row_names);         // left to right
  // The column is on the left, the row at the top right, beside the recipients.
  const int column_right = column.front()->mapTo(window.get(), QPoint(column.front()->width(), 0)).x();
  // The right edge of the column must not pass the left edge of the first row button.
  EXPECT_LE(column_right, row.front()->mapTo(window.get(), QPoint()).x());
  // The last row button must start left of the recipients group.
  EXPECT_LT(row.back()->mapTo(window.get(), QPoint()).x(), window->RecipientsGroup->mapTo(window.get(), QPoint()).x());
}

TEST_F(MainWindowTest, ControlsHaveTheirSettings) {
  EXPECT_EQ(window->Memo1->toolTip(), "Message field");
  // QFontInfo reports the font actually resolved, so this checks the font in use, not only the one
  // requested.
  EXPECT_TRUE(QFontInfo(window->Memo1->font()).fixedPitch());
  EXPECT_EQ(window->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(window->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(window->Memo1->palette().color(QPalette::Text), QColor(Qt::black));

  EXPECT_EQ(window->KeyBox->toolTip(), "Recipient's list");
  EXPECT_FALSE(window->KeyBox->isEditable());
  EXPECT_EQ(window->RecipientsGroup->title(), "Recipients");
  EXPECT_TRUE(window->RecipientsGroup->isAncestorOf(window->KeyBox));

  EXPECT_TRUE(window->Status->font().bold());
  // The interval is in milliseconds, so the timer fires once a second.
  EXPECT_EQ(window->Timer->interval(), 1000);
  EXPECT_TRUE(window->Timer->isActive());  // running from creation
}

TEST_F(MainWindowTest, WindowHasAFixedClientAreaAndNoMaximiseButton) {
  // The size is checked again after show(), to prove that laying out the window does not resize
  // its client area.
  EXPECT_EQ(window->centralWidget()->size(), QSize(609, 409));
  // Equal minimum and maximum sizes keep the user from resizing the window.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  window->show();
  EXPECT_EQ(window->centralWidget()->size(), QSize(609, 409));
  // Centred on the screen, up to the frame that the platform adds around the window.
  const QPoint off_centre = window->frameGeometry().center() - window->screen()->availableGeometry().center();
  // The 4-pixel tolerance allows for the frame.
  EXPECT_LE(std::abs(off_centre.x()), 4);
  EXPECT_LE(std::abs(off_centre.y()), 4);
}

}  // namespace
}  // namespace kestrel::app::testing
