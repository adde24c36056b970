#include "processor/ParameterIDs.h"

namespace t318::ids
{
namespace
{
const juce::String* const inHostOrder[] = {
    &infoDump, &bypass,        &polarityFlip, &noise,  &heft,      &air,          &oversampling,  &dryMix,
    &output,   &programWindow, &release,      &ratio,  &threshold, &sidechainHpf, &sidechainMode, &sidechainExternal,
    &link,     &driveAmount,   &stockDrive,   &trimIn, &trimOut,   &match,        &gainMatchMode, &gainReduction
};
static_assert (std::size (inHostOrder) == (size_t) numParams);
} // namespace

const juce::String& of (Param p) { return *inHostOrder[(size_t) p]; }

Param find (const juce::String& id) noexcept
{
    for (int i = 0; i < numParams; ++i)
        if (*inHostOrder[(size_t) i] == id)
            return static_cast<Param> (i);
    return Param::count;
}
} // namespace t318::ids
