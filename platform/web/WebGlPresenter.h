// The frame of platform/web's OpenGL 1.1 drawn with WebGL 1: lit triangles in clip coordinates
// through a pass-through shader, with the frame's clears, viewport and depth test.
#pragma once

// After a WebGL 1 context (with a depth buffer) is made current: the shader program and the
// vertex buffer. False when the context cannot make them (it is lost); whether it links is
// known at the first frame.
// Called again after a lost context is restored; the GL state of the scene lives in
// gl11::CurrentContext() and survives the loss.
bool CreatePresenter();

// Draws the frame drawn since the last call into the current context, then starts the next.
// Without a presenter the frame is dropped. False, with the presenter released, when its
// program turns out not to link (the context refuses the shaders).
bool PresentFrame();

// Deletes what CreatePresenter made; on a lost context, whose objects are gone, only forgets it.
void ReleasePresenter();
