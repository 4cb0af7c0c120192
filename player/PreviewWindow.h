// The picture area of the open dialog's preview: an owner-drawn button that owns the reader of the
// chosen show, draws its current thumbnail scaled into the client area (a crossed box without
// one), steps through the thumbnails on a 500 ms timer or on request and keeps the dialog's
// slider (control 1015 of the same parent) at the current thumbnail.
#pragma once

#include <memory>

#include "platform/framework.h"

class PreviewReader;

constexpr UINT PreviewTimerId = 819;
constexpr UINT PreviewTimerInterval = 500;

class PreviewWindow : public CButton {
public:
    PreviewWindow();
    ~PreviewWindow() override;
    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    // Takes ownership of the reader (or none), deleting the one held; the first thumbnail.
    void SetReader(PreviewReader* reader);
    PreviewReader* GetReader() const { return m_pReader.get(); }
    int GetCurrentFrame() const { return m_nCurrentFrame; }
    BOOL IsPlaying() const { return m_nTimer != 0; }

    // TRUE when there was a next thumbnail to show.
    BOOL Next();
    void Previous();
    void SetFrame(int n);
    void Rewind();
    // Steps through the thumbnails, from the first again when at the last.
    void Play();
    void Stop();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    int FrameCount() const;
    void ShowFrame(int n);
    void UpdateSlider();

    CSliderCtrl m_slider;
    std::unique_ptr<PreviewReader> m_pReader;
    int m_nCurrentFrame = 0;
    UINT_PTR m_nTimer = 0;
};
