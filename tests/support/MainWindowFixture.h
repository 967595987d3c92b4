// A main window on the fake platform, created and with its contexts made current, so that tests
// of its handlers start from the state after start-up with an empty call log. The program's
// globals are reset around each test.
#pragma once

#include "CallLog.h"
#include "FakePlatform.h"
#include "ProgramState.h"
#include "app/Unit1.h"
#include "shapes/Shapes.h"

#include <gtest/gtest.h>

#include <memory>

class MainWindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    FillDodecahedronTable();
    window = std::make_unique<TfrmGL>();
    frmGL = window.get();
    window->FormCreate(window.get());
    calllog::Clear();
  }

  double hwnd() { return fake::IdOf(window->Handle()); }
  double dc() const { return fake::IdOf(window->hDC); }

  // Declared first, so it resets after the window is gone.
  const ProgramState programState;
  std::unique_ptr<TfrmGL> window;
};
