/*
 * Maps parameters to their ID strings and back through one table of pointers, generated from
 * T318_PARAMETERS.
 */
#include "processor/ParameterIDs.h"

namespace t318::ids
{
namespace
{
const juce::String* const inHostOrder[] = {
#define T318_PARAMETER_ID_ADDRESS(name, ...) &name,
    T318_PARAMETERS (T318_PARAMETER_ID_ADDRESS)
#undef T318_PARAMETER_ID_ADDRESS
};
// A Param serves directly as the index, so each one needs its entry.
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
