// The one shape of the fuzz targets' seed writers: a program given its corpus folder (after the
// folder of readable descriptions, for writers that read them) that writes each seed by name and
// fails naming every seed it could not write.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class SeedWriter {
public:
    // argv holds DESCRIPTIONS CORPUS when withDescriptions is set, else CORPUS.
    SeedWriter(int argc, char** argv, bool withDescriptions = false)
        : m_program(argc > 0 ? argv[0] : "seed writer")
        , m_usable(argc == (withDescriptions ? 3 : 2))
    {
        if (!m_usable) {
            std::fprintf(
                stderr, "usage: %s %sCORPUS\n", m_program.c_str(), withDescriptions ? "DESCRIPTIONS " : "");
            return;
        }
        if (withDescriptions)
            m_descriptions = argv[1];
        m_corpus = argv[argc - 1];
    }

    bool Usable() const { return m_usable; }
    const std::filesystem::path& Corpus() const { return m_corpus; }

    // The description files DESCRIPTIONS/*extension, in name order.
    std::vector<std::filesystem::path> Descriptions(const char* extension) const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_descriptions))
            if (entry.is_regular_file() && entry.path().extension() == extension)
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    // Writes CORPUS/name.
    void Write(const std::string& name, const void* data, size_t size)
    {
        const std::string path = (m_corpus / name).string();
        FILE* file = std::fopen(path.c_str(), "wb");
        bool written = file && std::fwrite(data, 1, size, file) == size;
        if (file && std::fclose(file) != 0)
            written = false;
        if (!written)
            Fail(name, "cannot write " + path);
    }
    template <typename Bytes> void Write(const std::string& name, const Bytes& bytes)
    {
        Write(name, bytes.data(), bytes.size() * sizeof(bytes[0]));
    }

    // A seed that could not be made.
    void Fail(const std::string& name, const std::string& why)
    {
        std::fprintf(stderr, "%s: seed %s: %s\n", m_program.c_str(), name.c_str(), why.c_str());
        ++m_failures;
    }

    // The program's exit status: 2 for a wrong call, 1 when a seed failed, else 0.
    int Result() const { return !m_usable ? 2 : m_failures ? 1 : 0; }

private:
    std::string m_program;
    bool m_usable;
    std::filesystem::path m_descriptions;
    std::filesystem::path m_corpus;
    int m_failures = 0;
};
