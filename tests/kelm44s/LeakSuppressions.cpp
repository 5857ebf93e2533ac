// Leaks of the libraries below pango and cairo that the test build's leak
// checker would otherwise report at exit: cairo 1.16 keeps a few buffers of
// every PDF surface it finishes, and fontconfig keeps what it parsed of its
// configuration. Those libraries are built without frame pointers, so the
// checker's fast stacks end inside them and only the library can be named.
// (Run with ASAN_OPTIONS=fast_unwind_on_malloc=0 and the suppressions
// "leak:cairo_surface_finish" and "leak:XML_ParseBuffer" instead to see that
// these are all.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libcairo.so\n"
           "leak:libfontconfig.so\n";
}
