// A fuzz input written to a file of its own, for targets that read files by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

// A file of its own in TMPDIR (else /tmp) holding the input, removed when the run ends.
class InputFile {
public:
    // suffix ends the name (".shw", ".ttf"...).
    InputFile(const uint8_t* data, size_t size, const std::string& suffix = "")
    {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/fuzzXXXXXX" + suffix;
        int fd = mkstemps(pattern.data(), int(suffix.size()));
        if (fd < 0)
            return;
        m_path = pattern;
        size_t written = 0;
        while (written < size) {
            ssize_t n = write(fd, data + written, size - written);
            if (n <= 0)
                break;
            written += size_t(n);
        }
        close(fd);
        m_complete = written == size;
    }
    ~InputFile()
    {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool Usable() const { return m_complete; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_complete = false;
};
