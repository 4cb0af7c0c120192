/*
 * Runs archive code against memory files and builds stored bytes by hand, so tests can compare
 * layouts and feed in broken input. The append helpers build on AppendWord, which puts the low
 * byte first.
 */
#include "ArchiveBytes.h"

#include <cstring>

namespace model_test {

Bytes StoreBytes(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        // Closing writes out what the archive still buffers; the length taken below would
        // otherwise fall short.
        ar.Close();
    }
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    bytes.resize(file.Read(bytes.data(), UINT(bytes.size())));
    return bytes;
}

DWORD LoadBytes(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    read(ar);
    // Flushing a loading archive moves the file back over bytes buffered but not consumed, so the
    // position shows what was really read.
    ar.Flush();
    return file.GetLength() - file.GetPosition();
}

int LoadFailure(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    try {
        LoadBytes(bytes, read);
    } catch (CArchiveException* e) {
        // The cause is copied before Delete frees the exception.
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

void AppendWord(Bytes& bytes, WORD value)
{
    bytes.push_back(BYTE(value));
    bytes.push_back(BYTE(value >> 8));
}

void AppendLong(Bytes& bytes, LONG value)
{
    // Low word first: 0x12345678 is stored as 78 56 34 12.
    AppendWord(bytes, WORD(DWORD(value)));
    AppendWord(bytes, WORD(DWORD(value) >> 16));
}

void AppendLongs(Bytes& bytes, std::initializer_list<LONG> values)
{
    for (LONG value : values)
        AppendLong(bytes, value);
}

void AppendFloat(Bytes& bytes, float value)
{
    DWORD word = 0;
    std::memcpy(&word, &value, sizeof(word));
    AppendLong(bytes, LONG(word));
}

void AppendText(Bytes& bytes, const char* text)
{
    while (*text)
        bytes.push_back(BYTE(*text++));
}

void AppendNewClass(Bytes& bytes, const char* className)
{
    AppendWord(bytes, 0xFFFF);
    AppendWord(bytes, 1);
    // The length precedes the name because AppendText writes no terminator.
    AppendWord(bytes, WORD(std::strlen(className)));
    AppendText(bytes, className);
}

} // namespace model_test
