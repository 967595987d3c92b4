// The browser layer's calls into the page's scripts (declared in PageCalls.h), each one call of
// a PlatonicPage function (platform/web/page/); strings are read by the runtime's UTF8ToString.
#include "PageCalls.h"

#include <emscripten.h>

#ifdef EM_JS_DEPS
// Newer runtimes include their helpers only when asked; older ones always have them. The page's
// scripts use the stack's and the strings' helpers to hand a key's names and a dialog's box over.
EM_JS_DEPS(platonic_page_calls,
           "$UTF8ToString,$stringToUTF8,$lengthBytesUTF8,$stackSave,$stackRestore,$stackAlloc");
#endif

// clang-format off
EM_JS(void, pageSetTitle, (const char* caption, const char* background, const char* font), {
  PlatonicPage.setTitle(UTF8ToString(caption), UTF8ToString(background), UTF8ToString(font));
});
EM_JS(void, pageShowMain, (TForm* form, bool shown), { PlatonicPage.showMain(form, shown); });

EM_JS(int, pageAddBarItem, (TMenuItem* item, const char* before, const char* key,
                            const char* after, bool hasMenu), {
  return PlatonicPage.addBarItem(item, UTF8ToString(before), UTF8ToString(key),
                                 UTF8ToString(after), hasMenu);
});
EM_JS(void, pageAddMenuItem, (int bar, TMenuItem* item, const char* before, const char* key,
                              const char* after), {
  PlatonicPage.addMenuItem(bar, item, UTF8ToString(before), UTF8ToString(key),
                           UTF8ToString(after));
});

EM_JS(int, pageAddDialog, (TForm* form, const char* caption, int left, int top, int width,
                           int height, const char* background, const char* font), {
  return PlatonicPage.addDialog(form, UTF8ToString(caption), left, top, width, height,
                                UTF8ToString(background), UTF8ToString(font));
});
EM_JS(void, pageAddMemo, (int dialog, int left, int top, int width, int height,
                          const char* background, const char* font, const char* colour,
                          const char* lines), {
  PlatonicPage.addMemo(dialog, left, top, width, height, UTF8ToString(background),
                       UTF8ToString(font), UTF8ToString(colour), UTF8ToString(lines));
});
EM_JS(void, pageShowDialog, (int dialog, bool shown), {
  PlatonicPage.showDialog(dialog, shown);
});

EM_JS(void, pageRequestFrame, (), { PlatonicPage.requestFrame(); });
// Resolves when the main form closes; Run's wait is the one suspended (asyncified) call. The
// runtime names this import apart from the function, so the other files call the one below.
EM_ASYNC_JS(void, pageUntilClosed, (), {
  await new Promise(function(resolve) { PlatonicPage.onClose = resolve; });
});
EM_JS(void, pageClose, (), { PlatonicPage.close(); });
EM_JS(void, pageEnded, (), { PlatonicPage.ended(); });

// No WebGL at all (a policy, no GPU path): the picture's place says so; the menus keep working.
EM_JS(bool, pageHasWebGl, (), { return PlatonicPage.hasWebGl(); });
EM_JS(void, pageNoPicture, (), { PlatonicPage.noPicture(); });
EM_JS(void, pageContextMade, (), { PlatonicPage.contextMade(); });
EM_JS(void, pageContextDeleted, (), { PlatonicPage.contextDeleted(); });
EM_JS(bool, pageKeepsDrawingBuffer, (), { return PlatonicPage.keepsDrawingBuffer; });

EM_JS(void, pageSetRole, (const char* role), { PlatonicPage.setRole(UTF8ToString(role)); });
EM_JS(void, pageSetName, (const char* name), { PlatonicPage.setName(UTF8ToString(name)); });
EM_JS(void, pageSetDescription, (const char* text), {
  PlatonicPage.setDescription(UTF8ToString(text));
});
// clang-format on

void pageWaitForClose() { pageUntilClosed(); }
