// What the browser layer tells of itself to the test hook (app/WebTestHook.cpp, which names the
// readings window.platonicTest offers).
#pragma once

namespace web {

// Ticks run since start, over every timer (MMSystem.cpp).
unsigned long TicksRun();
// Frames presented since start, and whether the picture's context is lost now (WebContext.cpp).
unsigned long FramesPresented();
bool ContextLost();

}  // namespace web
