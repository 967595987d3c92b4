// A main window on the fake platform, created and with its contexts made current, so that tests
// of its handlers start from the state after start-up with an empty call log.
#pragma once

#include "CallLog.h"
#include "FakePlatform.h"
#include "app/Unit1.h"
#include "shapes/Shapes.h"

#include <gtest/gtest.h>

#include <memory>

class MainWindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    fake::Reset();
    FillDodecahedronTable();
    window = std::make_unique<TfrmGL>();
    frmGL = window.get();
    window->FormCreate(window.get());
    calllog::Clear();
  }

  void TearDown() override {
    frmGL = nullptr;
    window.reset();
    fake::Reset();
  }

  double hwnd() { return fake::IdOf(window->Handle()); }
  double dc() const { return fake::IdOf(window->hDC); }

  std::unique_ptr<TfrmGL> window;
};
