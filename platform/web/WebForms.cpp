// TForm and TApplication in a web page: the main form is the page (its menu bar and the picture),
// every other form a <dialog>; the message loop is the page's event handlers and one
// requestAnimationFrame loop, and Run waits, suspended, until the main form closes.
#include "FormImpl.h"
#include "KeyMap.h"
#include "PageCalls.h"
#include "WebValues.h"

#include "platform/common/Mnemonics.h"
#include "platform/common/Placement.h"

#include <emscripten.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

bool loopRunning = false;
bool framePending = false;
bool repaintPending = false;

std::vector<int> mnemonicsOf(const std::vector<TMenuItem*>& items) {
  std::vector<std::string> captions;
  captions.reserve(items.size());
  for (const TMenuItem* item : items) {
    captions.push_back(item->Caption);
  }
  return AutoMnemonics(captions);
}

// A caption around its mnemonic character (a digit or a Latin letter: one byte), for the page
// to underline; all of it in `before` when it has none.
struct CaptionParts {
  std::string before;
  std::string key;
  std::string after;
};

CaptionParts splitAtMnemonic(const std::string& caption, int offset) {
  if (offset < 0) {
    return {caption, {}, {}};
  }
  const auto at = static_cast<std::size_t>(offset);
  return {caption.substr(0, at), caption.substr(at, 1), caption.substr(at + 1)};
}

void buildMenuBar(const TMainMenu& menu) {
  const std::vector<TMenuItem*>& bar = menu.Items;
  const std::vector<int> barKeys = mnemonicsOf(bar);
  for (std::size_t i = 0; i < bar.size(); ++i) {
    TMenuItem& top = *bar[i];
    const CaptionParts caption = splitAtMnemonic(top.Caption, barKeys[i]);
    const int index = pageAddBarItem(&top, caption.before.c_str(), caption.key.c_str(),
                                     caption.after.c_str(), !top.Items.empty());
    const std::vector<int> keys = mnemonicsOf(top.Items);
    for (std::size_t row = 0; row < top.Items.size(); ++row) {
      TMenuItem& item = *top.Items[row];
      const CaptionParts parts = splitAtMnemonic(item.Caption, keys[row]);
      pageAddMenuItem(index, &item, parts.before.c_str(), parts.key.c_str(), parts.after.c_str());
    }
  }
}

void buildPage(TForm& form) {
  TForm::Impl& impl = form.impl();
  impl.main = Application.IsMainForm(&form);
  if (impl.main) {
    pageSetTitle(form.Caption.c_str(), web::CssColour(form.Color).c_str(),
                 web::CssFont(form.Font).c_str());
    if (form.Menu != nullptr) {
      buildMenuBar(*form.Menu);
    }
  } else {
    impl.dialog =
        pageAddDialog(&form, form.Caption.c_str(), form.Left, form.Top, form.Width, form.Height,
                      web::CssColour(form.Color).c_str(), web::CssFont(form.Font).c_str());
    for (const TControl* control : form.Controls) {
      if (const auto* memo = dynamic_cast<const TMemo*>(control)) {
        std::string lines;
        for (const std::string& line : memo->Lines) {
          lines += line + "\n";
        }
        pageAddMemo(impl.dialog, memo->Left, memo->Top, memo->Width, memo->Height,
                    web::CssColour(memo->Color).c_str(), web::CssFont(memo->Font).c_str(),
                    web::CssColour(memo->Font.Color).c_str(), lines.c_str());
      }
    }
  }
  impl.created = true;
}

// One paint of the main form, when it can draw: shown, its context current and not lost.
void paintMain() {
  TForm* main = Application.MainForm();
  if (main == nullptr || !main->Visible() || !web::ContextDraws()) {
    return;
  }
  Application.FormResized(*main);
  if (main->OnPaint) {
    main->OnPaint(main);
  }
}

}  // namespace

// The page's calls (PageCalls.h).
extern "C" {

// Each animation frame while something is due: the ticks due by now, then one paint if any was
// asked for (by the ticks or by anything since the last frame).
EMSCRIPTEN_KEEPALIVE void platonic_frame() {
  framePending = false;
  if (!loopRunning) {
    return;
  }
  const bool ticking = web::RunDueTicks();
  if (repaintPending) {
    repaintPending = false;
    paintMain();
  }
  if (ticking) {
    web::RequestFrame();
  }
}

// The picture's backing store has a new size (device pixels): resized at once, and painted in
// the same task, so that no cleared canvas reaches the screen.
EMSCRIPTEN_KEEPALIVE void platonic_client_resized(TForm* form, int width, int height) {
  TForm::Impl& impl = form->impl();
  impl.clientWidth = width;
  impl.clientHeight = height;
  if (loopRunning && web::ContextDraws()) {
    Application.FormResized(*form);
    repaintPending = false;
    paintMain();
  }
}

EMSCRIPTEN_KEEPALIVE void platonic_menu_command(TMenuItem* item) {
  if (!loopRunning) {
    return;
  }
  item->Click();
}

// A key pressed while the form (not its menu bar) has the focus, by its DOM names (KeyMap.h);
// modifiers as the page saw them.
EMSCRIPTEN_KEEPALIVE void platonic_key_down(TForm* form, const char* domKey, const char* domCode,
                                            bool shift, bool alt, bool ctrl) {
  if (!loopRunning || !form->OnKeyDown) {
    return;
  }
  WORD key = web::VirtualKeyOf(domKey, domCode);
  const TShiftState state = (shift ? ssShift : 0U) | (alt ? ssAlt : 0U) | (ctrl ? ssCtrl : 0U);
  form->OnKeyDown(form, key, state);
}

// The focus or a click went into the form's part of the page.
EMSCRIPTEN_KEEPALIVE void platonic_form_activated(TForm* form) {
  if (loopRunning) {
    Application.FormActivated(*form);
  }
}

// The close button of a dialog's title bar.
EMSCRIPTEN_KEEPALIVE void platonic_form_close(TForm* form) {
  if (loopRunning) {
    form->Close();
  }
}

// A dialog's box in CSS pixels kept on the viewport (width by height) by the rule every layer
// keeps a window on its screen with; the page asks when it places or drags a dialog and when the
// viewport changes.
EMSCRIPTEN_KEEPALIVE void platonic_keep_on_area(PixelRect* box, int width, int height) {
  const PixelRect area{0, 0, width, height};
  *box = PlacedOuterRect(*box, 1.0, false, area, area);
}

EMSCRIPTEN_KEEPALIVE void platonic_visibility(bool hidden) {
  if (hidden) {
    web::PauseClock();
  } else {
    web::ResumeClock();
    web::RequestFrame();
  }
}

}  // extern "C"

namespace web {

void RequestFrame() {
  if (!framePending) {
    framePending = true;
    pageRequestFrame();
  }
}

}  // namespace web

BOOL InvalidateRect(HWND hWnd, const RECT* /*lpRect*/, BOOL /*bErase*/) {
  if (hWnd == nullptr) {
    return FALSE;
  }
  if (!repaintPending) {
    repaintPending = true;
    web::RequestFrame();
  }
  return TRUE;
}

// ---- TForm ----

TForm::TForm() : impl_(std::make_unique<Impl>(*this)) {}

TForm::~TForm() = default;

HWND TForm::Handle() {
  if (!impl_->created) {
    buildPage(*this);
  }
  return &impl_->hwnd;
}

int TForm::ClientWidth() const { return impl_->clientWidth; }

int TForm::ClientHeight() const { return impl_->clientHeight; }

void TForm::Show() {
  Handle();
  impl_->visible = true;
  if (impl_->main) {
    pageShowMain(this, true);
  } else {
    pageShowDialog(impl_->dialog, true);
  }
}

void TForm::Hide() {
  if (!impl_->created || !impl_->visible) {
    return;
  }
  impl_->visible = false;
  if (impl_->main) {
    pageShowMain(this, false);
  } else {
    pageShowDialog(impl_->dialog, false);
  }
}

void TForm::Close() {
  if (impl_->main) {
    if (loopRunning) {
      loopRunning = false;  // nothing more is dispatched; Run goes on once this event returns
      pageClose();
    }
  } else {
    Hide();
  }
}

bool TForm::Visible() const { return impl_->visible; }

// ---- TApplication ----

void TApplication::Initialize() {}

void TApplication::runLoop() {  // NOLINT(readability-make-member-function-const)
  loopRunning = true;
  MainForm()->Show();
  web::RequestFrame();
  pageWaitForClose();
}

// The page cannot close itself unless a script opened it: it says that the program has ended,
// offers to start it again, and tries.
void TApplication::finalizeToolkit() { pageEnded(); }
