// The open dialog's reader of a show file: the play settings from its header stream and the
// scene thumbnails from its list and image streams, without building the show's model. The file
// is opened for reading beside any other user and closed again before Open returns.
#pragma once

#include <memory>
#include <vector>

#include "modelcore/Ref.h"
#include "platform/framework.h"
#include "platform/storage/StorageInterfaces.h"

class DibImage;
class PlaySettings;

class PreviewReader : public CObject {
    DECLARE_DYNAMIC(PreviewReader)
public:
    PreviewReader();
    ~PreviewReader() override;
    PreviewReader(const PreviewReader&) = delete;
    PreviewReader& operator=(const PreviewReader&) = delete;

    // Reads the settings, and with loadFrames the thumbnails. Failures throw: a file that is no
    // compound file an OLE exception, a missing stream a file exception, a show of the other kind
    // a user exception, a damaged stream an archive exception.
    void Open(LPCTSTR path, BOOL loadFrames);
    PlaySettings* GetSettings() const { return m_pSettings.get(); }
    // The index-th thumbnail read, or null.
    DibImage* GetFrame(int index) const;
    int GetFrameCount() const { return int(m_frames.size()); }

private:
    void ReadHeader();
    void ReadFrameList();
    void LoadFrames();
    Ref<DibImage> LoadFrame(LPCTSTR name);

    // Held only while Open reads.
    Ref<IStorage> m_pStorage;
    CDWordArray m_frameStreams;
    std::unique_ptr<PlaySettings> m_pSettings;
    std::vector<Ref<DibImage>> m_frames;
};
