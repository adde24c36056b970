// t318-render: renders an audio file or a synthetic signal through the real plug-in processor.
#include "Renderer.h"

#include <iostream>

int main (int argc, char** argv)
{
    // Declared first so that it is destroyed last, keeping JUCE's message manager up for the whole
    // run.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    juce::StringArray args;
    try
    {
        for (int i = 1; i < argc; ++i)
            args.add (t318::render::argumentText (argv[i]));
    }
    catch (const t318::render::RenderError& e)
    {
        std::cerr << "t318-render: error: " << e.what() << std::endl;
        return static_cast<int> (e.status);
    }

    // Tested before parsing, so a help flag wins even beside a bad option.
    if (args.isEmpty() || args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << t318::render::usage();
        // Printing the same text ends with 2 for an empty command line, 0 for requested help.
        return static_cast<int> (args.isEmpty() ? t318::render::ExitStatus::noArguments : t318::render::ExitStatus::success);
    }

    try
    {
        const auto options = t318::render::parseArguments (args);
        // The text is complete before it is printed, so a RenderError leaves standard output
        // empty.
        std::cout << (options.listParameters ? t318::render::listParameters() : t318::render::render (options));
        return static_cast<int> (t318::render::ExitStatus::success);
    }
    catch (const t318::render::RenderError& e)
    {
        std::cerr << "t318-render: error: " << e.what() << std::endl;
        return static_cast<int> (e.status);
    }
}
