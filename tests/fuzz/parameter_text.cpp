// Fuzz target: value texts as the renderer's --set and a host's text entry hand them to every parameter.
// Input: the text, up to its first zero byte, read as the renderer reads its command line.
#include "FuzzSupport.h"

#include "Renderer.h"

#include <string>

namespace
{
using namespace t318::fuzz;

t318::PluginProcessor& processor()
{
    Environment::get();
    static auto* p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3).release(); // never destroyed
    return *p;
}

bool isNormalised (float v) { return std::isfinite (v) && v >= 0.0f && v <= 1.0f; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string argument (reinterpret_cast<const char*> (data), size); // up to a zero byte, as argv
    juce::String text;
    try
    {
        text = t318::render::argumentText (argument.c_str());
    }
    catch (const t318::render::RenderError&)
    {
        return 0;
    }

    for (auto* base : processor().getParameters())
    {
        auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (base);
        const auto id = parameter.getParameterID();

        const auto own = parameter.getValueForText (text);
        require (isNormalised (own), id + " reads '" + text + "' as " + juce::String (own));

        float rendered = 0.0f;
        try
        {
            rendered = t318::render::readParameterValue (parameter, text);
        }
        catch (const t318::render::RenderError&)
        {
            continue;
        }
        require (isNormalised (rendered), id + " renders '" + text + "' as " + juce::String (rendered));

        // The text the parameter shows for that value reads back to a value with the same text.
        const auto shown = parameter.getText (rendered, 1024);
        float again = 0.0f;
        try
        {
            again = t318::render::readParameterValue (parameter, shown);
        }
        catch (const t318::render::RenderError&)
        {
            fail (id + " cannot read its own text '" + shown + "' (from '" + text + "')");
        }
        require (parameter.getText (again, 1024) == shown,
                 id + " shows '" + shown + "' for '" + text + "' but '" + parameter.getText (again, 1024) + "' after reading that back");
    }
    return 0;
}
