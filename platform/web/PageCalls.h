// The boundary between the browser layer and the page's scripts (platform/web/page/), both ways.
// The layer's calls into the page are defined in PageCalls.cpp, each a call of one PlatonicPage
// function; strings cross as UTF-8, read there by the runtime's UTF8ToString. The page's calls
// into the layer are the platonic_* functions below, exported under these names (Web.cmake's
// web_exports) and called by the page by their whole names (Module['_platonic_frame']).
#pragma once

class TForm;
class TMenuItem;
struct PixelRect;

extern "C" {

// ---- the layer calls the page ----

// The main form: its caption, colour and font; shown or hidden.
void pageSetTitle(const char* caption, const char* background, const char* font);
void pageShowMain(TForm* form, bool shown);
// The menu bar: an item on the bar (returns its index), an item of its drop-down. A caption
// comes split around its mnemonic character.
int pageAddBarItem(TMenuItem* item, const char* before, const char* key, const char* after,
                   bool hasMenu);
void pageAddMenuItem(int bar, TMenuItem* item, const char* before, const char* key,
                     const char* after);
// A dialog (returns its index), a text box in it with its lines ("\n" after each), shown.
int pageAddDialog(TForm* form, const char* caption, int left, int top, int width, int height,
                  const char* background, const char* font);
void pageAddMemo(int dialog, int left, int top, int width, int height, const char* background,
                 const char* font, const char* colour, const char* lines);
void pageShowDialog(int dialog, bool shown);
// One call of platonic_frame at the next animation frame.
void pageRequestFrame();
// Run's wait until the main form closes (the one asyncified call), and its end.
void pageWaitForClose();
void pageClose();
// The program has ended: the page says so.
void pageEnded();
// The picture's context: whether the browser has WebGL at all; none to be had, made (its
// limits), deleted.
bool pageHasWebGl();
void pageNoPicture();
void pageContextMade();
void pageContextDeleted();
// The tests' switch: a context that keeps its drawing buffer between frames.
bool pageKeepsDrawingBuffer();
// The picture's role, name and description (ARIA on the canvas).
void pageSetRole(const char* role);
void pageSetName(const char* name);
void pageSetDescription(const char* text);

// ---- the page calls the layer (WebForms.cpp, WebContext.cpp) ----

// An animation frame asked for by pageRequestFrame.
void platonic_frame();
// The picture's backing store has a new size in device pixels.
void platonic_client_resized(TForm* form, int width, int height);
// A menu item chosen.
void platonic_menu_command(TMenuItem* item);
// A key pressed while the form (not the menu bar) has the focus: the event's key and code.
void platonic_key_down(TForm* form, const char* key, const char* code, bool shift, bool alt,
                       bool ctrl);
// The focus or a click went into the form's part of the page.
void platonic_form_activated(TForm* form);
// A dialog's close button.
void platonic_form_close(TForm* form);
// A dialog's box (left, top, width, height in CSS pixels) kept on the viewport, in place.
void platonic_keep_on_area(PixelRect* box, int width, int height);
// The page hidden or shown again.
void platonic_visibility(bool hidden);
// The picture's WebGL context lost, and restored.
void platonic_context_lost();
void platonic_context_restored();

}  // extern "C"
