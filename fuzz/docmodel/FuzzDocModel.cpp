// Reads one model object from arbitrary bytes and lets it go again. Objects that the archive made
// before a load failed are not reached by anyone, as with every archive of the framework; run
// libFuzzer with -detect_leaks=0 to look for crashes only.
#include <cstdint>

#include "docmodel/ChangeHistoryList.h"
#include "docmodel/KeyMap.h"
#include "docmodel/ObjectList.h"
#include "docmodel/TimelineItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemFile file;
    if (size)
        file.Write(data, UINT(size));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 512);
    CObject* object = nullptr;
    try {
        object = ar.ReadObject(nullptr);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    if (!object)
        return 0;
    // Reference-counted objects come with no reference: taking and dropping one frees them.
    if (object->IsKindOf(RUNTIME_CLASS(ChangeNotifier))) {
        auto* notifier = static_cast<ChangeNotifier*>(object);
        notifier->AddRef();
        notifier->Release();
    } else {
        delete object;
    }
    return 0;
}
