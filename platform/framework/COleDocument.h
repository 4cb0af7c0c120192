// The compound-file document. With compound files enabled the document's file is a compound file:
// its root storage stays open from the open (or save) to the next open or the document's end,
// and the document's data is the main stream "Contents", serialized through an archive.
// Otherwise it behaves as a plain document. The document's own part of the data is its item list:
// a 32-bit count of embedded items (this framework holds none).
#pragma once

#include "platform/framework/CDocument.h"
#include "platform/storage/StorageInterfaces.h"

class COleDocument : public CDocument {
    DECLARE_DYNAMIC(COleDocument)
public:
    COleDocument() = default;
    // Releases the root storage.
    ~COleDocument() override;

    void EnableCompoundFile(BOOL bEnable = TRUE) { m_bCompoundFile = bEnable; }
    BOOL HasCompoundFile() const { return m_bCompoundFile; }

    // The item list: the count on store; on load the count and that many objects, dropped.
    void Serialize(CArchive& ar) override;

    // Opens the compound file (read-write, else read-only; transacted, denying writes to others),
    // then LoadFromStorage. Failures are reported and leave the document empty, without storage.
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // Saves into the open root storage when the path is the one it was opened from, else into a
    // new compound file, which then becomes the document's storage.
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    // Releases the root storage, then closes as a document does.
    void OnCloseDocument() override;

    // Reads the main stream through Serialize.
    virtual void LoadFromStorage();
    // Writes pObject (the document when null) into a new main stream and commits the root.
    virtual void SaveToStorage(CObject* pObject = nullptr);

    static constexpr LPCTSTR szContents = "Contents";

    LPSTORAGE m_lpRootStg = nullptr;
    BOOL m_bCompoundFile = FALSE;

protected:
    // The storage opened or created for a path, replacing the one held; throws COleException.
    void OpenRootStorage(LPCTSTR lpszPathName);
    void ReleaseRootStorage();
};
