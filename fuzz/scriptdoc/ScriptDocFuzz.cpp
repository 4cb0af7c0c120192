// Script files: any bytes load as lines without line ends, save as those lines each ended by CR LF,
// and load back the same. The same bytes then drive a run of edits, which undo all takes back to
// the loaded text and redo all forward to the edited one.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/WMacEdDoc.h"
#include "fuzz/HexInput.h"
#include "platform/kernel/Modules.h"
#include "platform/testing/Testing.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<std::string> TextOf(const WMacEdDoc& doc)
{
    std::vector<std::string> lines;
    for (int i = 0; i < doc.GetLineCount(); ++i)
        lines.emplace_back(static_cast<LPCSTR>(*doc.GetLine(i)), doc.GetLine(i)->GetLength());
    return lines;
}

void Load(WMacEdDoc& doc, const void* bytes, size_t size)
{
    CMemFile file;
    file.Write(bytes, UINT(size));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    doc.Serialize(ar);
    doc.EnsureOneLine();
}

std::string Store(WMacEdDoc& doc)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
    }
    std::string bytes(file.GetLength(), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

void Edit(WMacEdDoc& doc, const uint8_t* op)
{
    int line = op[1] % doc.GetLineCount();
    int column = op[2] % (doc.GetLine(line)->DisplayLength(doc.GetTabWidth()) + 3);
    TCHAR ch = op[3] == '\n' ? '\r' : TCHAR(op[3]);
    switch (op[0] % 8) {
    case 0:
        doc.InsertChar(column, line, ch);
        break;
    case 1:
        doc.OvertypeChar(column, line, ch);
        break;
    case 2:
        doc.DeleteChar(column, line, FALSE);
        break;
    case 3:
        if (line > 0 || column > 0)
            doc.DeleteChar(column, line, TRUE);
        break;
    case 4: {
        char text[] = { char(op[3]), '\n', char(op[2]), '\r', '\n', 'x', 0 };
        doc.InsertText(column, line, text);
        break;
    }
    case 5:
        doc.DeleteRange(column, line, op[3] % 4, line + op[3] % 3);
        break;
    case 6:
        doc.IndentLines(column, line, 0, line + op[3] % 4, op[3] & 1);
        break;
    default:
        doc.CommentLines(column, line, 0, line + op[3] % 4, op[3] & 1);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool loaded = [] {
        if (HINSTANCE library = LoadLibrary("LAVINTL.DLL"))
            AfxSetResourceHandle(library);
        return true;
    }();
    (void)loaded;
    std::vector<uint8_t> bytes = FuzzInputBytes(data, size);

    WMacEdDoc doc;
    doc.m_bAutoDelete = FALSE;
    Load(doc, bytes.data(), bytes.size());
    std::vector<std::string> lines = TextOf(doc);
    std::string expected;
    for (const std::string& line : lines) {
        Check(line.find_first_of("\r\n") == std::string::npos);
        expected += line + "\r\n";
    }
    std::string saved = Store(doc);
    Check(saved == expected);
    Check(std::string(doc.GetText(), size_t(doc.GetText().GetLength())) == expected);
    WMacEdDoc reread;
    Load(reread, saved.data(), saved.size());
    Check(TextOf(reread) == lines);

    for (size_t at = 0; at + 4 <= bytes.size() && at < 4 * 64; at += 4)
        Edit(doc, &bytes[at]);
    std::vector<std::string> edited = TextOf(doc);
    int records = doc.GetUndoCount();
    for (int i = 0; i < records; ++i)
        Check(doc.Undo().x != -1);
    Check(TextOf(doc) == lines);
    for (int i = 0; i < records; ++i)
        Check(doc.Redo().x != -1);
    Check(TextOf(doc) == edited);
    // Edits past a line's limit show a message box each; the log of them would grow run after run.
    platform::ClearMessageBoxLog();
    return 0;
}
