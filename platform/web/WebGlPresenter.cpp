// The WebGL 1 presenter: one program that passes clip coordinates and colours through, one
// streamed vertex buffer. It calls WebGL by emscripten's emscripten_gl* names, since the gl*
// names belong to gl11/Gl.cpp.
#include "WebGlPresenter.h"

#include "gl11/Gl.h"

#include <emscripten/html5_webgl.h>
#include <webgl/webgl1.h>

#include <cstddef>

namespace {

constexpr const char* kVertexShader = R"(
attribute vec4 clip;
attribute vec4 colour;
varying vec4 shade;
void main() {
  gl_Position = clip;
  shade = colour;
})";

// GLSL ES gives fragment shaders no default float precision, so one must be declared; mediump is
// the fallback where highp is not offered.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec4 shade;
void main() {
  gl_FragColor = shade;
})";

// Fixed attribute slots, bound by name before the link, so the locations never have to be queried.
constexpr GLuint kClipAttribute = 0;
constexpr GLuint kColourAttribute = 1;

struct Presenter {
  GLuint program = 0;
  GLuint buffer = 0;
  GLsizeiptr capacity = 0;  // bytes the buffer has storage for
  bool linked = false;      // the program's link status has been read and is good
};
Presenter presenter;

// A shader that failed to compile fails the program's link, where it is seen.
GLuint compile(GLenum type, const char* source) {
  const GLuint shader = emscripten_glCreateShader(type);
  emscripten_glShaderSource(shader, 1, &source, nullptr);
  emscripten_glCompileShader(shader);
  return shader;
}

// GL takes an offset into the bound buffer in a pointer's place.
const void* bufferOffset(std::size_t offset) {
  return reinterpret_cast<const void*>(offset);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

bool CreatePresenter() {
  ReleasePresenter();
  const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (vertex == 0 || fragment == 0) {
    emscripten_glDeleteShader(vertex);
    emscripten_glDeleteShader(fragment);
    return false;
  }
  // The link status is read, and the program used, at the first frame, not here: either waits
  // until the browser has compiled and linked, which it does meanwhile as the page lays out.
  const GLuint program = emscripten_glCreateProgram();
  emscripten_glAttachShader(program, vertex);
  emscripten_glAttachShader(program, fragment);
  emscripten_glBindAttribLocation(program, kClipAttribute, "clip");
  emscripten_glBindAttribLocation(program, kColourAttribute, "colour");
  emscripten_glLinkProgram(program);
  // The program keeps the shaders it was linked from.
  emscripten_glDeleteShader(vertex);
  emscripten_glDeleteShader(fragment);
  if (program == 0) {
    return false;
  }
  presenter.program = program;
  emscripten_glGenBuffers(1, &presenter.buffer);
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, presenter.buffer);
  constexpr auto stride = static_cast<GLsizei>(sizeof(gl11::FrameVertex));
  emscripten_glVertexAttribPointer(kClipAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                                   bufferOffset(offsetof(gl11::FrameVertex, clip)));
  emscripten_glVertexAttribPointer(kColourAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                                   bufferOffset(offsetof(gl11::FrameVertex, colour)));
  emscripten_glEnableVertexAttribArray(kClipAttribute);
  emscripten_glEnableVertexAttribArray(kColourAttribute);
  emscripten_glDepthFunc(GL_LESS);
  return true;
}

bool PresentFrame() {
  gl11::FixedFunction& gl = gl11::CurrentContext();
  const gl11::Frame& frame = gl.frame();
  if (presenter.program != 0 && !presenter.linked) {
    GLint linked = GL_FALSE;
    emscripten_glGetProgramiv(presenter.program, GL_LINK_STATUS, &linked);
    presenter.linked = linked == GL_TRUE;
    if (!presenter.linked) {
      ReleasePresenter();
      gl.startFrame();
      return false;
    }
    emscripten_glUseProgram(presenter.program);
  }
  if (presenter.program != 0) {
    const gl11::Viewport& vp = frame.viewport;
    emscripten_glViewport(vp.x, vp.y, vp.width, vp.height);
    if (frame.clearMask != 0) {
      const gl11::Vec4& c = frame.clearColour;
      emscripten_glClearColor(c[0], c[1], c[2], c[3]);
      emscripten_glClear(frame.clearMask);
    }
    if (frame.depthTest) {
      emscripten_glEnable(GL_DEPTH_TEST);
    } else {
      emscripten_glDisable(GL_DEPTH_TEST);
    }
    if (!frame.triangles.empty()) {
      // The buffer's storage is kept and written over while the frame fits it (every frame of
      // one solid has the same size); only a bigger frame allocates anew.
      const auto bytes =
          static_cast<GLsizeiptr>(frame.triangles.size() * sizeof(gl11::FrameVertex));
      if (bytes > presenter.capacity) {
        emscripten_glBufferData(GL_ARRAY_BUFFER, bytes, frame.triangles.data(), GL_STREAM_DRAW);
        presenter.capacity = bytes;
      } else {
        emscripten_glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, frame.triangles.data());
      }
      emscripten_glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(frame.triangles.size()));
    }
  }
  gl.startFrame();
  return true;
}

void ReleasePresenter() {
  // A lost context's objects are gone with it: only forget them.
  if (emscripten_is_webgl_context_lost(emscripten_webgl_get_current_context()) != 0) {
    presenter = {};
    return;
  }
  if (presenter.buffer != 0) {
    emscripten_glDeleteBuffers(1, &presenter.buffer);
  }
  if (presenter.program != 0) {
    emscripten_glDeleteProgram(presenter.program);
  }
  // With the names zeroed, a second call deletes nothing and PresentFrame skips its drawing.
  presenter = {};
}
