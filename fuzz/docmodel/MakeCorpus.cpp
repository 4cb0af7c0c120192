// Writes the seed corpus: the stored forms of the model's classes, one object per file.
#include <cstdio>
#include <string>
#include <vector>

#include "docmodel/ChangeHistoryList.h"
#include "docmodel/ChangeStep.h"
#include "docmodel/KeyMap.h"
#include "docmodel/ObjectList.h"
#include "docmodel/TimelineItem.h"

namespace {

bool Write(const std::string& dir, const char* name, const CObject* object)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        ar.WriteObject(object);
        ar.Close();
    }
    std::vector<BYTE> bytes(memory.GetLength());
    memory.SeekToBegin();
    memory.Read(bytes.data(), UINT(bytes.size()));
    std::string path = dir + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::string dir = argv[1];
    bool ok = true;

    auto* owner = new TimelineItem;
    auto* item = new TimelineItem;
    item->SetName("Title");
    item->SetOwner(owner);
    item->SetBounds(CRect(-100, 50, 100, -50), nullptr);
    TimeValue end(0, 0, 12, 5);
    item->SetEndTime(&end);
    ok &= Write(dir, "item.bin", item);

    // Lists do not own their elements, so the seed holds none the target would have to free.
    ObjectList list;
    list.Add(nullptr);
    list.Add(nullptr);
    ok &= Write(dir, "list.bin", &list);

    KeyMap keys;
    keys.SetValue(1, 1);
    keys.SetValue(300, -7);
    ok &= Write(dir, "keys.bin", &keys);

    ChangeHistoryList history;
    history.AddTail(new ChangeStep);
    history.AddTail(new ChangeStep);
    ok &= Write(dir, "history.bin", &history);

    TimeValue time(1, 2, 3, 4);
    ok &= Write(dir, "time.bin", &time);

    item->Release();
    owner->Release();
    return ok ? 0 : 1;
}
