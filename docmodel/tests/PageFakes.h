// Graphic items without drawables standing in for the graphics that pages hold as backgrounds, children and
// attached graphics: each fills its rectangle with its colour and logs what it was asked, in one log shared
// by a test.
#pragma once

#include <string>
#include <vector>

#include "docmodel/GraphicItem.h"

namespace model_test {

struct PageCall {
    std::string name;
    // "draw" or the play command's number.
    std::string what;
    // The request's time was set.
    bool timed;
    DWORD flags;

    bool operator==(const PageCall&) const = default;
};

using PageLog = std::vector<PageCall>;

class FakeGraphic : public GraphicItem {
    DECLARE_SERIAL(FakeGraphic)
public:
    FakeGraphic() = default;
    FakeGraphic(PageLog* log, const char* name, COLORREF colour, const CRect& bounds);
    FakeGraphic(const FakeGraphic& other) = default;

    TimelineItem* Clone() const override { return new FakeGraphic(*this); }
    // The graphic item's part, then the colour.
    void Serialize(CArchive& ar) override;

    // Nothing outside its times; otherwise fills its bounds (y upward) in the context's device context.
    BOOL Draw(DrawRequest* request) override;
    BOOL HandleEvent(int command, DrawRequest* request) override;

    PageLog* m_pLog = nullptr;
    std::string m_name;
    COLORREF m_colour = 0;
    BOOL m_bAnswer = TRUE;
};

// The log's calls as "name:what" texts, for compact expectations.
std::vector<std::string> CallNames(const PageLog& log);

} // namespace model_test
