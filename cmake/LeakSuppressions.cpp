// Leak checker suppressions of the sanitizer build, linked into every test and fuzz executable.
// fontconfig keeps what its initialisation allocates for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
