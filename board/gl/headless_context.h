#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string_view>

namespace chess {

// The EGL entry points the headless context uses. The real ones come from libEGL;
// tests hand in their own to play machines this one is not.
struct EglFunctions {
    PFNEGLQUERYSTRINGPROC queryString;
    PFNEGLGETPROCADDRESSPROC getProcAddress;
    PFNEGLGETPLATFORMDISPLAYPROC getPlatformDisplay;
    PFNEGLINITIALIZEPROC initialize;
    PFNEGLBINDAPIPROC bindApi;
    PFNEGLCHOOSECONFIGPROC chooseConfig;
    PFNEGLCREATECONTEXTPROC createContext;
    PFNEGLCREATEPBUFFERSURFACEPROC createPbufferSurface;
    PFNEGLMAKECURRENTPROC makeCurrent;
    PFNEGLDESTROYSURFACEPROC destroySurface;
    PFNEGLDESTROYCONTEXTPROC destroyContext;
    PFNEGLTERMINATEPROC terminate;
};

const EglFunctions& systemEgl();

// An OpenGL 3.3 core context without a window, current on the thread that made it.
// Its owner keeps it in one place; destruction makes nothing current and terminates the display.
struct HeadlessContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;  // a 1 x 1 pbuffer, or none where surfaceless contexts are supported
    const EglFunctions* egl = nullptr;

    HeadlessContext() = default;
    HeadlessContext(HeadlessContext&& other) noexcept;
    HeadlessContext& operator=(HeadlessContext&&) = delete;
    ~HeadlessContext();
};

// Tries every EGL device, then Mesa's surfaceless platform, and keeps the first that gives a
// current 3.3 core context. Throws std::runtime_error naming every candidate and its refusal.
HeadlessContext createHeadlessContext(const EglFunctions& egl = systemEgl());
void destroyHeadlessContext(HeadlessContext& context);

// Whether name is one whole word of a blank-separated extension list (null = no words).
bool hasExtension(const char* list, std::string_view name);

}  // namespace chess
