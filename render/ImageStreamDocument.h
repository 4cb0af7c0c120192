// What an image asks of the document whose compound file keeps its pixels in numbered image
// streams: the document's image-stream flags, its root storage and its stream numbering.
#pragma once

#include "platform/framework.h"

class ImageStreamDocument {
public:
    virtual ~ImageStreamDocument() = default;

    // Set only while the document's main stream is read or written: images then keep their
    // pixels in image streams and write only their stream numbers.
    virtual BOOL IsStreamingImages() const = 0;
    // Set: a loaded image reads its pixels from its stream only when they are first needed.
    virtual BOOL IsLazyLoadingImages() const = 0;
    virtual BOOL GetKindFlag() const = 0;
    virtual LPSTORAGE GetRootStorage() const = 0;
    virtual LONG AllocImageStream() = 0;
    virtual void FreeImageStream(LONG number) = 0;
    virtual CString GetImageStreamName(LONG number) const = 0;
};

// The archive's document when it keeps image streams, else null.
ImageStreamDocument* ImageStreamDocumentOf(const CArchive& ar);
// The framework document that is the image-stream document, for archives over its streams.
CDocument* FrameworkDocumentOf(ImageStreamDocument* document);
