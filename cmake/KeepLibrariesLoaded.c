/* Preloaded into the tests of the sanitizer build: libraries are never unloaded, so that a
   leak report at exit can still name the library (the GL driver) that made the allocation. */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
