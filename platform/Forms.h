// The form framework the windows are written against: an application object, forms with their
// events, a main menu and a multi-line text box. Declared without any toolkit types; the toolkit
// half lives in platform/qt (Linux), platform/win32 (Windows), platform/web (a web page) and
// tests/support (the test double).
#pragma once

#include "WinApi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  TObject(TObject&&) = delete;
  TObject& operator=(TObject&&) = delete;
  virtual ~TObject() = default;
};

// Colours are 0x00BBGGRR; values with the top bit set name system colours.
using TColor = std::uint32_t;
constexpr TColor clPurple = 0x800080;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clBtnFace = 0x8000000F;

constexpr bool IsSystemColor(TColor c) { return (c & 0x80000000U) != 0; }

#ifndef _WIN32  // windows.h defines these, with the same values
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE RUSSIAN_CHARSET = 204;
#endif

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;  // negative: character height in pixels at 96 dpi
  bool Italic = false;
  BYTE Charset = DEFAULT_CHARSET;
  TColor Color = 0;  // black
};

enum TShiftFlag : unsigned { ssShift = 1U, ssAlt = 2U, ssCtrl = 4U };
using TShiftState = unsigned;

enum TBorderIcon : unsigned { biSystemMenu = 1U, biMinimize = 2U, biMaximize = 4U };
using TBorderIcons = unsigned;

enum class TPosition { poDesigned, poScreenCenter };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

// The virtual-key codes the program and the layers name: what a form's OnKeyDown receives (a
// letter or a digit is its character, 'A'..'Z', '0'..'9').
#ifndef _WIN32  // windows.h defines these, with the same values
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;  // Alt
constexpr WORD VK_PAUSE = 0x13;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;  // Page Up
constexpr WORD VK_NEXT = 0x22;   // Page Down
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_F1 = 0x70;  // F2..F24 follow it
constexpr WORD VK_F10 = 0x79;
constexpr WORD VK_F24 = 0x87;
#endif

class TMenuItem : public TObject {
public:
  std::string Caption;
  TNotifyEvent OnClick;
  std::vector<TMenuItem*> Items;  // a submenu when not empty

  void Click() {
    if (OnClick) {
      OnClick(this);
    }
  }
};

class TMainMenu : public TObject {
public:
  std::vector<TMenuItem*> Items;  // the top level, left to right
};

class TForm;

// Components a form shows in its client area.
class TControl : public TObject {
public:
  explicit TControl(TForm& owner);
  ~TControl() override = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  TControl(TControl&&) = delete;
  TControl& operator=(TControl&&) = delete;

  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  TColor Color = 0xFFFFFF;
  TFont Font;
  bool Enabled = true;
};

class TMemo : public TControl {
public:
  using TControl::TControl;
  bool ReadOnly = false;
  std::vector<std::string> Lines;
};

class TForm : public TObject {
public:
  TForm();
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;
  TForm(TForm&&) = delete;
  TForm& operator=(TForm&&) = delete;

  // Designed properties, applied when the native window is created. Sizes are outer sizes at
  // 96 dpi; the toolkit scales them on denser screens.
  std::string Caption;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  TPosition Position = TPosition::poDesigned;
  TColor Color = clBtnFace;
  TFont Font;
  TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TMainMenu* Menu = nullptr;
  std::vector<TControl*> Controls;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnPaint;
  TNotifyEvent OnResize;
  TNotifyEvent OnDeactivate;
  TKeyEvent OnKeyDown;

  // The native window, created on first use.
  HWND Handle();
  // Client area size in device pixels.
  [[nodiscard]] int ClientWidth() const;
  [[nodiscard]] int ClientHeight() const;
  void Show();
  void Hide();
  // Closing the main form ends the message loop; closing any other form only hides it.
  void Close();
  [[nodiscard]] bool Visible() const;

  struct Impl;
  [[nodiscard]] Impl& impl() const { return *impl_; }

private:
  friend class TApplication;

  std::unique_ptr<Impl> impl_;
  // The client size OnResize last ran at (TApplication::FormResized); none before the first.
  int resizedWidth_ = -1;
  int resizedHeight_ = -1;
};

class TApplication : public TObject {
public:
  void Initialize();

  // Creates a form, stores it in `ref` before its creation handler runs (and resets `ref` if
  // creation fails). The first form created is the main form.
  template <class T>
  void CreateForm(T*& ref) {
    auto form = std::make_unique<T>();
    ref = form.get();
    try {
      adopt(std::move(form));
    } catch (...) {
      ref = nullptr;
      throw;
    }
  }

  // Shows the main form and dispatches events until it closes; then hides every form and
  // destroys them, the last created first.
  void Run();

  [[nodiscard]] TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
  [[nodiscard]] bool IsMainForm(const TForm* form) const { return form == MainForm(); }
  // Every form but the main one is a dialog of the main form: kept above it, with no task-bar
  // entry of its own.
  [[nodiscard]] bool IsDialog(const TForm* form) const {
    return MainForm() != nullptr && !IsMainForm(form);
  }

  // The toolkit halves call this whenever one of the program's forms becomes active. Only
  // another form of the program deactivates a form, switching applications does not: the form
  // activated last is deactivated (if it is still shown) when another of its forms becomes
  // active, whatever was active in between.
  void FormActivated(TForm& form);

  // The toolkit halves call this whenever a form's client area may have changed size: on a
  // resize, and before each paint. OnResize runs only when the client size differs from the one
  // it last ran at (and at the first call), however the toolkit reports sizes.
  void FormResized(TForm& form);

private:
  void adopt(std::unique_ptr<TForm> form);
  void runLoop();          // toolkit half
  void finalizeToolkit();  // toolkit half, after every form is gone
  void destroyForms();

  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* lastActive_ = nullptr;
};

extern TApplication Application;
