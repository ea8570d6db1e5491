// fontconfig keeps its configuration for the life of the process and frees
// part of it nowhere; LeakSanitizer reports that at exit. Only the library's
// own frames are named, so a leak of ours still fails the tests.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
