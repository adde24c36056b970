// t318-lv2-ttl: completes the Turtle files of the built LV2 bundle (runs after JUCE's own generator).
#include "Lv2Metadata.h"

#include "processor/PluginProcessor.h"

#include <iostream>

// Takes one argument, the bundle folder. Exits with 2 for a wrong argument count, 1 when
// UnexpectedTurtle is thrown, and 0 when the three files are rewritten.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: t318-lv2-ttl BUNDLE_FOLDER" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    try
    {
        // The parameters as the LV2 client lists them: all managed, so in the processor's order.
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_LV2;
        // Built after the wrapper type is set, so code run by its constructor already sees LV2. It
        // must outlive parameters, a reference to its own list.
        t318::PluginProcessor processor;
        const auto& parameters = processor.getParameters();

        const t318::lv2ttl::ProductFacts facts { "http://opensource.org/licenses/GPL-3.0", "Sidechain", processor.getName() };
        // The transform finishes before replaceWithText runs, so one that throws leaves its file
        // untouched, though files rewritten earlier stay rewritten. An empty file is refused like
        // a missing one, as both load as empty text.
        const auto rewrite = [&bundle] (const char* name, auto&& transform) {
            const auto file = bundle.getChildFile (name);
            const auto text = file.loadFileAsString();
            if (text.isEmpty())
                throw t318::lv2ttl::UnexpectedTurtle (("missing " + file.getFullPathName()).toStdString());
            if (! file.replaceWithText (transform (text), false, false, "\n"))
                throw t318::lv2ttl::UnexpectedTurtle (("cannot write " + file.getFullPathName()).toStdString());
        };
        rewrite ("dsp.ttl", [&] (const juce::String& t) { return t318::lv2ttl::rewriteDsp (t, parameters, facts); });
        // Read back after the rewrite above, so the manifest takes its versions from the finished
        // dsp.ttl.
        const auto dsp = bundle.getChildFile ("dsp.ttl").loadFileAsString();
        rewrite ("manifest.ttl", [&] (const juce::String& t) { return t318::lv2ttl::rewriteManifest (t, dsp, facts); });
        rewrite ("ui.ttl", [] (const juce::String& t) { return t318::lv2ttl::rewriteUi (t); });
    }
    catch (const t318::lv2ttl::UnexpectedTurtle& e)
    {
        std::cerr << "t318-lv2-ttl: " << e.what() << " (review tools/lv2ttl for this JUCE)" << std::endl;
        return 1;
    }
    return 0;
}
