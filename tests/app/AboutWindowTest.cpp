// The About window: its design, its text box, and hiding itself when it loses the focus.
#include "CallLog.h"
#include "FakePlatform.h"
#include "ProgramState.h"
#include "app/Unit1.h"
#include "app/Unit2.h"

#include <gtest/gtest.h>

namespace {

// Checks a freshly built About window against its designed properties, then drives its
// deactivation handler beside a visible main window. The design tests only read a const form, so
// they need no program state. The behaviour test sets the two global window pointers before it
// shows anything, and fires the event directly.
TEST(AboutWindowDesign, HasTheDesignedCaptionPlaceAndButtons) {
  const TForm2 form;
  EXPECT_EQ(form.Caption, "О программе...");
  EXPECT_EQ(form.Width, 300);
  EXPECT_EQ(form.Height, 130);
  EXPECT_EQ(form.Left, 192);
  EXPECT_EQ(form.Top, 133);
  EXPECT_EQ(form.Position, TPosition::poDesigned);
  EXPECT_EQ(form.BorderIcons, biSystemMenu) << "close button only";
  EXPECT_EQ(form.Color, clBtnFace);
  EXPECT_EQ(form.Font.Name, "MS Sans Serif");
  EXPECT_EQ(form.Font.Height, -11);
  EXPECT_EQ(form.Font.Charset, DEFAULT_CHARSET);
  EXPECT_EQ(form.Menu, nullptr);
  EXPECT_TRUE(form.OnDeactivate);
  EXPECT_FALSE(form.Visible());
}

TEST(AboutWindowDesign, MemoIsALockedLimeBoxWithSevenLines) {
  const TForm2 form;
  const TMemo& memo = form.Memo1;
  // The list holds non-const pointers while the form is const, hence the cast; only the addresses
  // are compared. The equality also rules out a second control on the form.
  ASSERT_EQ(form.Controls, std::vector<TControl*>{const_cast<TMemo*>(&memo)});
  EXPECT_EQ(memo.Left, 0);
  EXPECT_EQ(memo.Top, 0);
  EXPECT_EQ(memo.Width, 289);
  EXPECT_EQ(memo.Height, 100);
  EXPECT_EQ(memo.Color, clLime);
  EXPECT_EQ(memo.Font.Name, "Arial");
  EXPECT_EQ(memo.Font.Height, -11);
  EXPECT_TRUE(memo.Font.Italic);
  EXPECT_EQ(memo.Font.Charset, RUSSIAN_CHARSET);
  EXPECT_EQ(memo.Font.Color, clBlue);
  EXPECT_TRUE(memo.ReadOnly);
  EXPECT_FALSE(memo.Enabled);
  // An assertion that stops the test, because the lines below index entries 0 to 6.
  ASSERT_EQ(memo.Lines.size(), 7U);
  EXPECT_EQ(memo.Lines[0], "Демонстрационная программа по геометрии.");
  EXPECT_EQ(memo.Lines[1], "Тема: Многогранники. Платоновы тела.");
  for (std::size_t i = 2; i < 7; ++i) {
    EXPECT_FALSE(memo.Lines[i].empty()) << "credit line " << i + 1;
  }
}

TEST(AboutWindow, LosingTheFocusHidesItButNotTheProgram) {
  // Declared first and so destroyed last, after both windows.
  const ProgramState programState;
  TfrmGL main;
  TForm2 about;
  frmGL = &main;
  Form2 = &about;
  main.Show();
  // Whoever the event names as sender, it is the About window that closes.
  for (TObject* sender : {static_cast<TObject*>(&about), static_cast<TObject*>(&main)}) {
    // Shown again in each round, since the round before left it hidden.
    about.Show();
    about.OnDeactivate(sender);
    EXPECT_TRUE(fake::WasClosed(about));
    EXPECT_FALSE(about.Visible());
    EXPECT_FALSE(fake::WasClosed(main));
    EXPECT_TRUE(main.Visible());
  }
}

}  // namespace
