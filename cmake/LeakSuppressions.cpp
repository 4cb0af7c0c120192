// Leak checker suppressions of the sanitizer build, linked into every test and fuzz executable and
// the player and the build-time tools that draw text.
// fontconfig keeps what its initialisation allocates for the life of the process, and so does the
// D-Bus library that SDL loads for a real display.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
