// The vector picture of the model: an enhanced metafile recorded from drawing calls, with the frame
// it was recorded for. It draws by playing the metafile into the request's rectangle and makes its
// transparency mask by drawing itself on white and on black. Pictures are not cloned.
#pragma once

#include "platform/framework.h"
#include "render/ImageResource.h"

class RenderContext;

class MetafilePicture : public ImageResource {
    DECLARE_SERIAL(MetafilePicture)
public:
    // Stored metafiles larger than this are refused before anything is allocated.
    static constexpr LONG MaxStoredBytes = 64L << 20;

    MetafilePicture() = default;
    MetafilePicture(const MetafilePicture&) = delete;
    MetafilePicture& operator=(const MetafilePicture&) = delete;
    // Ends a running recording and deletes the metafile.
    ~MetafilePicture() override;

    // Keeps the frame, normalised, and starts recording into a new metafile for it (in memory,
    // the screen as reference). Answers the recording context, or null when none can be made.
    CDC* BeginRecording(int left, int top, int right, int bottom);
    // The recording becomes the picture's metafile; nothing happens when not recording.
    void EndRecording();

    // Plays the metafile into the request's bounds with its own palette realized. Answers 1.
    BOOL Draw(DrawRequest* request) override;
    // The picture drawn on white and on black, combined so that what it covers is black.
    MaskedImage* RenderMask(DrawRequest* request, const RECT& deviceRect) override;
    // 1 when the metafile holds many bytes for the area of its frame.
    BOOL IsComplex() override;

    // The object part, the frame, the metafile's byte count and its bytes. A count that is
    // negative, too large or longer than the archive fails the load with an archive exception;
    // bytes that are no metafile leave the picture empty.
    void Serialize(CArchive& ar) override;

    HENHMETAFILE GetMetafile() const { return m_hMetafile; }
    const CRect& GetFrame() const { return m_frame; }
    CDC* GetRecordingContext() const { return m_pRecordingContext; }

private:
    void StoreBits(CArchive& ar);
    void LoadBits(CArchive& ar);
    // Binds the context to a memory context compatible with the request's holding the mask's
    // bitmap, fills it and draws the picture with a copy of the request mapped as the request's,
    // so that the logical rectangle lands at the bitmap's origin. Answers the context's previous
    // bitmap, which the caller selects back.
    CBitmap* DrawOnto(
        MaskedImage& mask, RenderContext& context, DrawRequest* request, const RECT& logicalRect, DWORD fill);
    void DeleteMetafile();

    HENHMETAFILE m_hMetafile = nullptr;
    CRect m_frame;
    CDC* m_pRecordingContext = nullptr;
};
