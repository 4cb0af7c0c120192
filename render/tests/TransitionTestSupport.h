// Test support for transition effects and renderers: renderers set up directly, the times of
// steps, and masks as pictures.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/testing/Testing.h"
#include "render/MaskedImage.h"
#include "render/TransitionRenderer.h"

namespace transition_test {

using platform::snapshot::Image;

// A renderer of a kind with `steps` steps of two frames each.
class ConfiguredRenderer : public TransitionRenderer {
public:
    ConfiguredRenderer(LONG kind, int steps, LONG direction, BOOL deltaOnly, BOOL bandInside = TRUE)
    {
        m_nKind = kind;
        m_nDirection = direction;
        m_bDeltaOnly = deltaOnly;
        m_bBandInside = bandInside;
        SetDuration(TimeValue(0, 0, 0, 2 * steps));
        SetStepCount(steps);
        LoadKindResources();
    }
};

// The directions a kind reads; kinds that force theirs are drawn once.
std::vector<LONG> DirectionsOf(LONG kind);

// The effect-relative time whose step is `step` for a renderer above.
TimeValue TimeOfStep(int step);

// The mask of a step on a width x height rectangle at the origin, or an empty image.
Image DrawMask(TransitionRenderer& renderer, int step, int width, int height);
bool IsBlack(const Image& image, int x, int y);
int BlackCount(const Image& image);
// Black wherever either is black.
Image Union(const Image& a, const Image& b);

std::string GoldenPath(const std::string& name);

using Bytes = std::vector<BYTE>;
// What the object's Serialize writes, and a load of the bytes into the object.
Bytes Store(CObject& object);
void Load(CObject& object, const Bytes& bytes);
void AppendLong(Bytes& bytes, LONG value);
void AppendWord(Bytes& bytes, WORD value);
// The cause of the archive exception the call throws (the exception is deleted), or -1.
int ArchiveFailure(const std::function<void()>& call);

} // namespace transition_test
