// The web build's stand-in for libepoxy: the browser's WebGL 2 is OpenGL ES 3.0, whose
// functions Emscripten links directly; the two epoxy queries the renderer makes are
// answered from the context.
#pragma once

#include <GLES3/gl3.h>

#include <cstring>

// EXT_texture_format_BGRA8888 (asked for before use; WebGL has no BGRA).
#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

inline int epoxy_gl_version() {
    // "OpenGL ES 3.0 (WebGL 2.0 ...)"
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* p = v ? std::strstr(v, "ES ") : nullptr;
    return p && p[3] >= '0' && p[3] <= '9' && p[4] == '.' ? (p[3] - '0') * 10 + (p[5] - '0') : 30;
}

inline bool epoxy_is_desktop_gl() { return false; }

inline bool epoxy_has_gl_extension(const char* name) {
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}
