// The program's globals as a fresh process has them: no main window (frmGL), no About window
// (Form2), the fake platform reset. A guard puts them so when it is made and again when it goes,
// also when a failed assertion leaves the test early.
#pragma once

#include "FakePlatform.h"
#include "app/Unit1.h"
#include "app/Unit2.h"

class ProgramState {
public:
  ProgramState() { Reset(); }
  ~ProgramState() { Reset(); }
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;
  ProgramState(ProgramState&&) = delete;
  ProgramState& operator=(ProgramState&&) = delete;

  // For a test that starts the program more than once.
  static void Reset() {
    frmGL = nullptr;
    Form2 = nullptr;
    fake::Reset();
  }
};
