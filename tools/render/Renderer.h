#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <stdexcept>

namespace t318::render
{
/** The exit statuses: which kind of failure ended a run. */
enum class ExitStatus : int
{
    success = 0,
    usage = 1,       /**< a bad option, setting or parameter value */
    noArguments = 2, /**< called without arguments: the usage was printed */
    badInput = 3,    /**< an input, sidechain or preset file refused before rendering */
    badOutput = 4,   /**< the output cannot be written: its folder, its format's limits, the disk */
};

/** A failure the user must see as one line, with the exit status it ends the run with. */
struct RenderError : std::runtime_error
{
    explicit RenderError (const std::string& message, ExitStatus exitStatus = ExitStatus::usage)
        : std::runtime_error (message),
          status (exitStatus)
    {
    }

    ExitStatus status;
};

struct Options
{
    juce::String input;             /**< a file path or a synthetic signal name */
    juce::String sidechain;         /**< optional sidechain file */
    juce::String output;            /**< output path; its extension picks WAV, AIFF or FLAC */
    juce::String preset;            /**< optional state block to load */
    juce::StringPairArray settings; /**< ID or name -> value text, in the order given */
    juce::StringArray settingOrder;
    double sampleRate = 48000.0; /**< for synthetic signals */
    bool sampleRateGiven = false;
    double seconds = 8.0;     /**< length of synthetic signals */
    double tailSeconds = 0.0; /**< rendered after the input's end (release, filter ringing, hiss) */
    int blockSize = 512;
    bool doublePrecision = false;
    int bitsPerSample = 24; /**< 24 (integer) or 32 (float) */
    bool showProgress = true;
    bool listParameters = false; /**< print the parameters instead of rendering */
};

/** A command-line argument as text; throws RenderError when it is not UTF-8. */
juce::String argumentText (const char* argument);

/** Reads the command line; throws RenderError on bad usage. */
Options parseArguments (const juce::StringArray& args);

/** The usage text. */
juce::String usage();

/** Normalised value of a parameter for a value text: a step's own text, a number, or a bool word.
    Throws RenderError when the parameter cannot read the text. */
float readParameterValue (juce::RangedAudioParameter& parameter, const juce::String& text);

/** A parameter by its ID or by its name as a host shows it (letter case ignored), or null. */
juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& idOrName);

/** Every parameter with its ID, name, range, default and value texts, one per line. */
juce::String listParameters();

/** The format an output path asks for by its extension; throws RenderError for any other extension
    and for a bit depth the format cannot hold. */
std::unique_ptr<juce::AudioFormat> outputFormatFor (const juce::File& output, int bitsPerSample);

/** Throws RenderError (badOutput) when the format cannot hold a render of this rate and size, before
    anything renders: FLAC's encoder takes the rates of its streamable subset, an AIFF file at most 2 GiB. */
void checkOutputLimits (const juce::AudioFormat& format, double sampleRate, int numChannels, juce::int64 numSamples, int bitsPerSample);

/** Renders and returns the report to print. The input streams through the processor in blocks after a
    lead-in of silence, whole blocks long, that carries the processor past its start-up ramps, and on
    for the latency (and the tail), so the output starts with the processed first input sample, aligned
    with the input. Throws RenderError on any failure; the output file then does not exist under its
    requested name. */
juce::String render (const Options& options);
} // namespace t318::render
