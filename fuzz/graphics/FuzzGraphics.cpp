// Reads a metafile picture's stored form (first byte 0) or a graphic item (first byte 1 from a
// plain archive, 2 from an archive of a show stored for playback) from outside input, then draws,
// masks, records and stores what it read. A refused picture must fail with a framework exception
// and leave no metafile.
#include <cstdint>

#include "docmodel/GraphicItem.h"
#include "fuzz/HexInput.h"
#include "modelcore/PlayCommand.h"
#include "platform/framework/CDocument.h"
#include "render/DibImage.h"
#include "render/DrawRequest.h"
#include "render/MaskedImage.h"
#include "render/MetafilePicture.h"
#include "render/RenderContext.h"

namespace {

void Exercise(DocumentObject& object, CDocument* document)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap target;
    target.CreateBitmap(32, 32, 1, 32, nullptr);
    CBitmap* previous = dc.SelectObject(&target);
    {
        RenderContext context;
        context.Begin(&dc);
        DrawRequest request(&context);
        RECT bounds = { 1, 30, 30, 2 };
        request.m_pBounds = &bounds;
        object.Draw(&request);
        if (auto* picture = dynamic_cast<MetafilePicture*>(&object)) {
            if (MaskedImage* mask = picture->RenderMask(&request, CRect(0, 0, 15, 15)))
                mask->Release();
        } else if (auto* item = dynamic_cast<GraphicItem*>(&object)) {
            TimeValue t(0, 0, 1);
            request.m_pBounds = nullptr;
            request.m_pT1 = &t;
            item->HandleEvent(PlayStart, &request);
            item->Draw(&request);
            request.m_dwFlags |= DrawFlagBakePicture;
            item->RenderCache(&request, FALSE);
            item->HandleEvent(PlayReset, &request);
        }
        context.End();
    }
    dc.SelectObject(previous);

    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = document;
    if (dynamic_cast<MetafilePicture*>(&object))
        object.Serialize(ar);
    else
        ar.WriteObject(&object);
    ar.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> input = FuzzInputBytes(data, size);
    if (input.empty() || input[0] > 2)
        return 0;
    const uint8_t mode = input[0];
    CDocument document;
    CDocument* showDocument = mode == 2 ? &document : nullptr;
    CMemFile file;
    if (input.size() > 1)
        file.Write(input.data() + 1, UINT(input.size() - 1));
    file.SeekToBegin();

    DocumentObject* object = nullptr;
    bool loaded = true;
    {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 512);
        ar.m_pDocument = showDocument;
        try {
            if (mode == 0) {
                auto* picture = new MetafilePicture;
                object = picture;
                picture->Serialize(ar);
            } else {
                object = static_cast<DocumentObject*>(ar.ReadObject(RUNTIME_CLASS(GraphicItem)));
                if (object)
                    object->AddRef();
            }
        } catch (CException* e) {
            e->Delete();
            loaded = false;
        }
    }
    if (mode == 0 && !loaded && static_cast<MetafilePicture*>(object)->GetMetafile())
        __builtin_trap();
    // Objects a failed archive made are the framework's loss, as in every failed load.
    if (loaded && object) {
        Exercise(*object, showDocument);
        object->Release();
    } else if (mode == 0) {
        object->Release();
    }
    return 0;
}
