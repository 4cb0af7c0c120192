// A page that handles play commands itself: its background graphic hears every command first and
// the reset command is ignored; its own play state and its master are left alone.
#pragma once

#include "docmodel/VisualItem.h"

class VisualKind13 : public VisualItem {
    DECLARE_SERIAL(VisualKind13)
public:
    VisualKind13() = default;
    VisualKind13(const VisualKind13& other) = default;
    VisualKind13& operator=(const VisualKind13&) = delete;

    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    TimelineItem* Clone() const override;
    // Reset does nothing; start reaches the background without the mask flag; any other command
    // answers what the background answers. The children hear every command but reset, whatever
    // they answer.
    BOOL HandleEvent(int command, DrawRequest* request) override;
};
