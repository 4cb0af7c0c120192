// The editing bookkeeping of a sound: a backup taken when editing begins, one level of undo, and
// range replacement, each edit a new clip.
#include "media/SoundObject.h"
#include "media/WaveClip.h"

BOOL SoundObject::BeginEdit(LPCSTR path)
{
    m_pBackupClip.reset();
    m_pUndoClip.reset();
    if (path && *path)
        SetNameFromPath(path);
    if (m_pClip)
        m_pBackupClip.reset(m_pClip->Duplicate());
    return TRUE;
}

BOOL SoundObject::Revert()
{
    // Without a backup the sound keeps its clip: a sound without one could not play.
    if (!m_pBackupClip)
        return TRUE;
    std::unique_ptr<SoundClip> restored(m_pBackupClip->Duplicate());
    if (!restored)
        return FALSE;
    SetClip(std::move(restored));
    m_pBackupClip.reset();
    return TRUE;
}

BOOL SoundObject::IsModified() const
{
    return m_pClip && (m_pUndoClip || m_pClip->IsChanged());
}

BOOL SoundObject::Undo()
{
    std::unique_ptr<SoundClip> undo = std::move(m_pUndoClip);
    m_pUndoClip = std::move(m_pClip);
    SetClip(std::move(undo));
    return TRUE;
}

BOOL SoundObject::ReplaceRange(const void* data, DWORD size)
{
    if (!m_pClip)
        return FALSE;
    std::unique_ptr<SoundClip> edited(m_pClip->ReplaceRange(data, size));
    if (!edited)
        return FALSE;
    m_pUndoClip = std::move(m_pClip);
    SetClip(std::move(edited));
    return TRUE;
}

BOOL SoundObject::CutRange()
{
    return ReplaceRange(nullptr, 0);
}

BOOL SoundObject::CommitRaw()
{
    return m_pRaw ? ReplaceRange(m_pRaw, m_nRawSize) : FALSE;
}

BOOL SoundObject::SelectAll()
{
    if (m_pClip)
        m_pClip->SetPlayRange(0, 0);
    return TRUE;
}
