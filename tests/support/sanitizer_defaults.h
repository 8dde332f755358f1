#pragma once

// Settings for builds with the address sanitizer, taken by every test executable and test app
// from its main file (include this header there, and only there).
#if defined(__SANITIZE_ADDRESS__)

extern "C" const char* __asan_default_options();
extern "C" const char* __lsan_default_suppressions();

// Whole stacks (the toolkit has no frame pointers), so that the toolkit's own leaks can be told
// from ours by the functions they pass through.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0:malloc_context_size=16";
}

// Leaks inside the toolkit, reported at the end of a process. Qt 6.4's software scene graph
// keeps the texture it made for a Material ColorImage (the indicators of menus and menu items)
// in its render context after the window has gone.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QSGRenderContext::textureForFactory\n"
           "leak:QQuickColorImage::pixmapChange\n";
}

#endif
