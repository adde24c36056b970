#pragma once

#include <juce_core/juce_core.h>

namespace t318::render
{
/** What an input file's header says, once checked against the file itself. */
struct AudioFileFacts
{
    juce::String formatName; /**< "WAV", "AIFF" or "FLAC" */
    double sampleRate = 0.0;
    int numChannels = 0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
    juce::int64 lengthInSamples = 0;
};

/** Sample rates the renderer takes, for files and synthetic signals alike. */
inline constexpr double minSampleRate = 8000.0, maxSampleRate = 768000.0;

/** Reads a WAV, AIFF or FLAC file's header and checks it before anything renders: a known container,
    a sample format the reader decodes exactly, one or two channels, a rate from 8 to 768 kHz, and audio
    the file really holds (every chunk inside the file, the claimed samples present; a FLAC stream is
    decoded once to the end, its checksum included). Reads in small pieces, so memory stays bounded
    whatever the header claims. Throws RenderError naming the file and the problem. */
AudioFileFacts checkAudioFile (const juce::File& file, const juce::String& role);
} // namespace t318::render
