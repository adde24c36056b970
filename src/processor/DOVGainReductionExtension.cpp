/*
 * Answers the host's interface queries with the PreSonus gain-reduction interface and hands out
 * the latest reported reduction. A query compares the raw bytes of the interface ID: a match
 * returns this same object, a mismatch clears the caller's pointer. The reading is a single atomic
 * float, so the host's thread and the writer need no lock.
 */
#include "processor/DOVGainReductionExtension.h"

#include <cstring>

namespace t318
{
namespace
{
bool sameInterface (const Steinberg::TUID a, const Steinberg::TUID b) noexcept { return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0; }

// Clears the caller's pointer on a refused query; obj must already be checked for null.
int32_t noInterface (void** obj) noexcept
{
    *obj = nullptr;
    return Steinberg::kNoInterface;
}
} // namespace

int32_t DOVGainReductionExtension::queryIAudioProcessor (const Steinberg::TUID interfaceId, void** obj)
{
    if (obj == nullptr)
        return Steinberg::kInvalidArgument;

    // Only the gain-reduction interface: FUnknown itself belongs to the wrapper's component.
    if (! sameInterface (interfaceId, Presonus::IGainReductionInfo_iid))
        return noInterface (obj);

    *obj = static_cast<Presonus::IGainReductionInfo*> (this);
    addRef();
    return Steinberg::kResultOk;
}

int32_t DOVGainReductionExtension::queryIEditController (const Steinberg::TUID, void** obj)
{
    if (obj == nullptr)
        return Steinberg::kInvalidArgument;
    return noInterface (obj);
}

Steinberg::tresult PLUGIN_API DOVGainReductionExtension::queryInterface (const Steinberg::TUID interfaceId, void** obj)
{
    if (obj == nullptr)
        return Steinberg::kInvalidArgument;

    // FUnknown is answered here, unlike in queryIAudioProcessor, because this query is put to the
    // object itself.
    if (! sameInterface (interfaceId, Presonus::IGainReductionInfo_iid) && ! sameInterface (interfaceId, Steinberg::FUnknown_iid))
        return noInterface (obj);

    *obj = static_cast<Presonus::IGainReductionInfo*> (this);
    addRef();
    return Steinberg::kResultOk;
}

double PLUGIN_API DOVGainReductionExtension::getGainReductionValueInDb()
{
    // Stored as positive dB, returned as negative: 6.5 becomes -6.5, and a negative stored value
    // counts as 0.
    return -static_cast<double> (juce::jmax (reportedGainReduction.load(), 0.0f));
}
} // namespace t318
