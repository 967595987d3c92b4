// Which form a newly active form deactivates (TApplication::FormActivated, shared by the
// toolkit layers): only the program's own forms count, the last one activated is the one
// deactivated, and only while it is shown.
#include "FakePlatform.h"

#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Recorded : public TForm {
public:
  explicit Recorded(std::string* log) {
    OnDeactivate = [this, log](TObject* /*Sender*/) { *log += Caption + " deactivated;"; };
  }
};

std::string* currentLog = nullptr;

class MainForm : public Recorded {
public:
  MainForm() : Recorded(currentLog) { Caption = "main"; }
};

class AboutForm : public Recorded {
public:
  AboutForm() : Recorded(currentLog) { Caption = "about"; }
};

struct ActivationCase {
  const char* name;
  // 'm' / 'a': the main window / About becomes active; 'M': the main window is shown;
  // 's' / 'h': About is shown / hidden. Another application becoming active makes no call.
  std::string steps;
  std::string deactivations;
};

class Activation : public testing::TestWithParam<ActivationCase> {};

TEST_P(Activation, DeactivatesTheFormActivatedLast) {
  fake::Reset();
  std::string log;
  currentLog = &log;
  TApplication application;
  MainForm* main = nullptr;
  AboutForm* about = nullptr;
  application.CreateForm(main);
  application.CreateForm(about);
  for (const char action : GetParam().steps) {
    switch (action) {
    case 'm': application.FormActivated(*main); break;
    case 'M': main->Show(); break;
    case 'a': application.FormActivated(*about); break;
    case 's': about->Show(); break;
    case 'h': about->Hide(); break;
    default: FAIL() << "unknown step " << action;
    }
  }
  EXPECT_EQ(log, GetParam().deactivations);
  currentLog = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Activation,
    testing::Values(
        // The About command, then a click back into the main window.
        ActivationCase{"BackToMain", "msam", "about deactivated;"},
        // The same form activated again and again: nothing else was active.
        ActivationCase{"MainAgain", "mmm", ""}, ActivationCase{"AboutAgain", "msaa", ""},
        // Deactivated each time the main window comes back after About.
        ActivationCase{"Twice", "msamsam", "about deactivated;about deactivated;"},
        // A form already hidden is not deactivated.
        ActivationCase{"HiddenBefore", "msahm", ""},
        // The main window shown and active, then About: the main window is deactivated.
        ActivationCase{"MainDeactivated", "Mmsa", "main deactivated;"}),
    [](const testing::TestParamInfo<ActivationCase>& info) { return info.param.name; });

}  // namespace
