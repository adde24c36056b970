#include "processor/PluginProcessor.h"

namespace t318
{
void PluginProcessor::reportGainReductionToHost() {}
} // namespace t318
