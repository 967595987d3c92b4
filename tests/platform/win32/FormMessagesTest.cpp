// The forms' window procedure as the system drives it, on real windows (run on an X session under
// Wine, tests/wine/test_form_messages.py): any activation of the main window but WA_INACTIVE
// deactivates the form shown before it, a click's (WA_CLICKACTIVE) as well as the keyboard's; the
// erase fills the whole client with the form's colour at every size the window is resized to; and
// a program that ends through its abandon path ends with status 1 and its one line.
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

namespace {

std::string deactivations;

class RecordedForm : public TForm {
public:
  RecordedForm() {
    OnDeactivate = [this](TObject* /*Sender*/) { deactivations += Caption + " deactivated;"; };
  }
};

class MainForm : public RecordedForm {
public:
  MainForm() {
    Caption = "main";
    Width = 310;
    Height = 241;
    Color = clPurple;
  }
};

class DialogForm : public RecordedForm {
public:
  DialogForm() {
    Caption = "dialog";
    Left = 400;
    Top = 100;
    Width = 300;
    Height = 130;
  }
};

// The program's two forms, made once: the window procedure reports to the global Application.
struct Forms {
  MainForm* main = nullptr;
  DialogForm* dialog = nullptr;
};

Forms& forms() {
  static Forms made = [] {
    Forms f;
    Application.Initialize();
    Application.CreateForm(f.main);
    Application.CreateForm(f.dialog);
    // Shown without activating them: only the messages the tests send activate a form.
    ShowWindow(f.main->Handle(), SW_SHOWNOACTIVATE);
    ShowWindow(f.dialog->Handle(), SW_SHOWNOACTIVATE);
    return f;
  }();
  return made;
}

// While it lives, the system activates and focuses no window of this thread: the default handling
// of WM_ACTIVATE focuses the window, which would activate it for real (with WA_ACTIVE), and only
// the activation a test sends reaches the forms.
class NoSystemActivation {
public:
  NoSystemActivation() : hook_(SetWindowsHookExW(WH_CBT, refuse, nullptr, GetCurrentThreadId())) {}
  ~NoSystemActivation() { UnhookWindowsHookEx(hook_); }
  NoSystemActivation(const NoSystemActivation&) = delete;
  NoSystemActivation& operator=(const NoSystemActivation&) = delete;
  NoSystemActivation(NoSystemActivation&&) = delete;
  NoSystemActivation& operator=(NoSystemActivation&&) = delete;
  [[nodiscard]] bool installed() const { return hook_ != nullptr; }

private:
  static LRESULT CALLBACK refuse(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE || code == HCBT_SETFOCUS) {
      return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  HHOOK hook_;
};

void activate(HWND window, WORD how, HWND other) {
  SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(other));
}

struct ActivationCase {
  const char* name;
  WORD how;
  const char* deactivations;
};

void PrintTo(const ActivationCase& c, std::ostream* out) { *out << c.name; }

class MainActivated : public testing::TestWithParam<ActivationCase> {};

TEST_P(MainActivated, DeactivatesTheDialog) {
  Forms& f = forms();
  HWND main = f.main->Handle();
  HWND dialog = f.dialog->Handle();
  ASSERT_TRUE(f.dialog->Visible());
  const NoSystemActivation only;
  ASSERT_TRUE(only.installed());
  activate(dialog, WA_ACTIVE, main);
  deactivations.clear();
  activate(main, GetParam().how, dialog);
  EXPECT_EQ(deactivations, GetParam().deactivations);
}

INSTANTIATE_TEST_SUITE_P(
    States, MainActivated,
    testing::Values(ActivationCase{"ByTheKeyboard", WA_ACTIVE, "dialog deactivated;"},
                    ActivationCase{"ByAClick", WA_CLICKACTIVE, "dialog deactivated;"},
                    ActivationCase{"Leaving", WA_INACTIVE, ""}),
    [](const testing::TestParamInfo<ActivationCase>& info) { return info.param.name; });

// A 32-bit top-down bitmap in a memory DC, every pixel set to `fill` first.
class Canvas {
public:
  Canvas(int width, int height, std::uint32_t fill) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels_ = static_cast<std::uint32_t*>(bits);
    previous_ = SelectObject(dc_, bitmap_);
    std::fill(pixels_, pixels_ + static_cast<std::size_t>(width) * height, fill);
  }
  ~Canvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  Canvas(Canvas&&) = delete;
  Canvas& operator=(Canvas&&) = delete;

  [[nodiscard]] HDC dc() const { return dc_; }
  // How many pixels are not `value` (0x00RRGGBB).
  [[nodiscard]] int countOther(std::uint32_t value) const {
    GdiFlush();
    int other = 0;
    for (int i = 0; i < width_ * height_; ++i) {
      other += (pixels_[i] & 0x00FFFFFFU) != value ? 1 : 0;
    }
    return other;
  }

private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
};

struct EraseCase {
  const char* name;
  int width, height;  // outer size the window is resized to
};

void PrintTo(const EraseCase& c, std::ostream* out) { *out << c.name; }

class Erase : public testing::TestWithParam<EraseCase> {};

TEST_P(Erase, FillsTheWholeClientWithTheFormColour) {
  HWND main = forms().main->Handle();
  ASSERT_TRUE(SetWindowPos(main, nullptr, 0, 0, GetParam().width, GetParam().height,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  RECT client{};
  GetClientRect(main, &client);
  ASSERT_GT(client.right, 0);
  ASSERT_GT(client.bottom, 0);
  Canvas canvas(client.right, client.bottom, 0x000000);
  // Nonzero: the background is erased, and BeginPaint leaves it be.
  EXPECT_NE(SendMessageW(main, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0), 0);
  constexpr std::uint32_t purple = 0x800080;  // clPurple, the same as 0x00RRGGBB
  EXPECT_EQ(canvas.countOther(purple), 0)
      << "of " << client.right << " x " << client.bottom << " pixels";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Erase,
    testing::Values(EraseCase{"Designed", 310, 241}, EraseCase{"Wider", 640, 300},
                    EraseCase{"Taller", 260, 560}, EraseCase{"Smaller", 180, 120}),
    [](const testing::TestParamInfo<EraseCase>& info) { return info.param.name; });

// ---- the abandon path: the program's entry over a PlatonicMain that fails as told ----

struct Ended {
  DWORD status;
  std::string output;  // standard output and error, carriage returns dropped
};

Ended runProbe(const std::wstring& arguments) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring probe(self, length);
  probe = probe.substr(0, probe.find_last_of(L"\\/") + 1) + L"win32_abandon_probe.exe";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = writeEnd;
  start.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  std::wstring line = L"\"" + probe + L"\" " + arguments;
  const BOOL started = CreateProcessW(probe.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &start, &process);
  CloseHandle(writeEnd);
  Ended ended{0xFFFFFFFF, {}};
  if (started == FALSE) {
    ADD_FAILURE() << "the probe did not start: error " << GetLastError();
    CloseHandle(readEnd);
    return ended;
  }
  char buffer[512];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) != FALSE && got > 0) {
    ended.output.append(buffer, got);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &ended.status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(readEnd);
  ended.output.erase(std::remove(ended.output.begin(), ended.output.end(), '\r'),
                     ended.output.end());
  return ended;
}

struct AbandonCase {
  const char* name;
  const wchar_t* arguments;
  DWORD status;
  const char* output;
};

void PrintTo(const AbandonCase& c, std::ostream* out) { *out << c.name; }

class Ending : public testing::TestWithParam<AbandonCase> {};

TEST_P(Ending, StatusAndLine) {
  const Ended ended = runProbe(GetParam().arguments);
  EXPECT_EQ(ended.status, GetParam().status);
  EXPECT_EQ(ended.output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Ending,
    testing::Values(
        AbandonCase{"Returns", L"--return", 0, ""},
        AbandonCase{"ErrorOutOfMain", L"--throw", 1,
                    "platonic: an error nothing handled (the window \"Платоновы тела\" could not "
                    "be created); the program ends.\n"},
        AbandonCase{"OtherOutOfMain", L"--other", 1,
                    "platonic: an error nothing handled; the program ends.\n"},
        AbandonCase{"ErrorOutOfAHandler", L"--handler", 1,
                    "platonic: an error escaped an event handler (boom); the program ends.\n"},
        AbandonCase{"OtherOutOfAHandler", L"--handler --other", 1,
                    "platonic: an error escaped an event handler; the program ends.\n"}),
    [](const testing::TestParamInfo<AbandonCase>& info) { return info.param.name; });

}  // namespace
