// The timeline item that plays a media file through a window player over its rectangle, from its
// start time to its end time, drawing a poster or a placeholder while the media does not play. With
// EmbedMedia a stored show keeps only the file's name and the file is copied beside the show.
#pragma once

#include "docmodel/TimelineItem.h"
#include "media/MciWindowPlayer.h"
#include "modelcore/Ref.h"

class MediaFileItem : public TimelineItem {
    DECLARE_SERIAL(MediaFileItem)
public:
    // The placeholder's text (string 61307).
    static constexpr UINT PlaceholderTextId = 61307;

    MediaFileItem();
    // Shares the source's player; the poster is not copied.
    MediaFileItem(const MediaFileItem& other);
    // Takes the path out of the referenced files; stops and closes the player (which a copy may
    // share) before letting it go.
    ~MediaFileItem() override;

    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    void Serialize(CArchive& ar) override;
    TimelineItem* Clone() const override;

    BOOL Draw(DrawRequest* request) override;
    BOOL Update(DrawRequest* request) override;
    // 1 opens the player into the request's window, 2 stops and closes it, 3 pauses, 4 resumes.
    BOOL HandleEvent(int command, DrawRequest* request) override;
    // Only moves: a new size answers 0 and changes nothing.
    BOOL SetBounds(const RECT& rect, const TimeValue* time) override;
    // Moves the rectangle's left-top corner through the transform, keeping its size.
    BOOL TransformBy(const AffineTransform& transform, const TimeValue* time) override;
    using TimelineItem::OnNotify;
    // A finished change relayed from a source is announced as the item's own.
    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override;

    BOOL RegisterFile();
    BOOL UnregisterFile();

    // A new player for the path (the file's source rectangle and length are read).
    void SetPath(const CString& path);
    const CString& GetPath() const { return m_strPath; }
    MciWindowPlayer* GetPlayer() const { return m_player.Get(); }
    BOOL IsLayoutPending() const { return m_bLayoutPending; }
    BOOL IsDisplayDirty() const { return m_bDisplayDirty; }
    // Takes the caller's reference.
    void SetPoster(ImageResource* poster);

private:
    // The player's display rectangle, in the playback window's pixels, from the item's rectangle.
    void LayOut(DrawRequest& request);
    // Copies the media file beside the show being stored; answers the name to store.
    CString CollectMediaFile(CArchive& ar);
    // A new player for the file at playPath.
    void MakePlayer(const CString& playPath);

    Ref<MciWindowPlayer> m_player;
    CString m_strPath;
    BOOL m_bLayoutPending = TRUE;
    BOOL m_bDisplayDirty = FALSE;
    Ref<ImageResource> m_poster;
};
