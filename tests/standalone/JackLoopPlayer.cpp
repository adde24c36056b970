// t318-jack-loop: the music source of the Standalone's scripted runs. A JACK client that plays an audio
// file in a loop into the given input ports and measures what the given output ports send back, so a
// script can tell that the music really passes through the plug-in. It reconnects whenever the ports
// appear again (the app may quit and start again while it plays).
//   t318-jack-loop FILE --to PORT PORT [--from PORT PORT] [--report FILE]
// The report file is rewritten every second: "report" (its number), "peak_db", "rms_db" (of the returned
// signal over that second) and "connected" (how many of the ports are connected), one "key value" a line.
#include <juce_audio_formats/juce_audio_formats.h>

#include <jack/jack.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <thread>

namespace
{
std::atomic<bool> quitRequested { false };

/** Lock-free maximum and sum, so the process callback never waits for the reporting thread. */
void raiseTo (std::atomic<float>& target, float value) noexcept
{
    auto current = target.load (std::memory_order_relaxed);
    while (value > current && ! target.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}

void add (std::atomic<double>& target, double value) noexcept
{
    auto current = target.load (std::memory_order_relaxed);
    while (! target.compare_exchange_weak (current, current + value, std::memory_order_relaxed))
    {
    }
}

float toDb (double linear) { return linear > 1.0e-10 ? (float) (20.0 * std::log10 (linear)) : -200.0f; }

class LoopPlayer
{
public:
    LoopPlayer (juce::AudioBuffer<float> music, jack_client_t* c) : loop (std::move (music)), client (c)
    {
        const char* outNames[] { "out_L", "out_R" };
        const char* inNames[] { "return_L", "return_R" };
        for (int ch = 0; ch < 2; ++ch)
        {
            outputs[ch] = jack_port_register (client, outNames[ch], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
            returns[ch] = jack_port_register (client, inNames[ch], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        }
        jack_set_process_callback (
            client, [] (jack_nframes_t n, void* self) { return static_cast<LoopPlayer*> (self)->process (n); }, this);
    }

    bool portsRegistered() const
    {
        return outputs[0] != nullptr && outputs[1] != nullptr && returns[0] != nullptr && returns[1] != nullptr;
    }

    /** Connects what is not connected yet; returns how many of the wanted connections stand. */
    int connect (const juce::StringArray& to, const juce::StringArray& from)
    {
        int standing = 0;
        for (int ch = 0; ch < to.size(); ++ch)
            standing += connectPair (outputs[ch], to[ch], true);
        for (int ch = 0; ch < from.size(); ++ch)
            standing += connectPair (returns[ch], from[ch], false);
        return standing;
    }

    /** The returned signal since the last call, as peak and RMS in dBFS. */
    std::pair<float, float> takeReturnLevels()
    {
        const auto peak = returnPeak.exchange (0.0f, std::memory_order_relaxed);
        const auto sum = returnSquares.exchange (0.0, std::memory_order_relaxed);
        const auto frames = returnFrames.exchange (0, std::memory_order_relaxed);
        return { toDb (peak), toDb (frames > 0 ? std::sqrt (sum / (double) frames) : 0.0) };
    }

private:
    int connectPair (jack_port_t* own, const juce::String& other, bool ownIsSource)
    {
        if (own == nullptr || jack_port_by_name (client, other.toRawUTF8()) == nullptr)
            return 0;
        if (jack_port_connected_to (own, other.toRawUTF8()))
            return 1;
        const auto* ownName = jack_port_name (own);
        const auto error = ownIsSource ? jack_connect (client, ownName, other.toRawUTF8())
                                       : jack_connect (client, other.toRawUTF8(), ownName);
        return error == 0 || error == EEXIST ? 1 : 0;
    }

    int process (jack_nframes_t frames)
    {
        const auto length = loop.getNumSamples();
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* out = static_cast<float*> (jack_port_get_buffer (outputs[ch], frames));
            const auto* source = loop.getReadPointer (juce::jmin (ch, loop.getNumChannels() - 1));
            auto at = position;
            for (jack_nframes_t i = 0; i < frames; ++i)
            {
                out[i] = source[at];
                at = at + 1 < length ? at + 1 : 0;
            }
        }
        position = (int) ((position + (juce::int64) frames) % length);

        float peak = 0.0f;
        double squares = 0.0;
        for (auto* port : returns)
        {
            const auto* in = static_cast<const float*> (jack_port_get_buffer (port, frames));
            for (jack_nframes_t i = 0; i < frames; ++i)
            {
                peak = juce::jmax (peak, std::abs (in[i]));
                squares += (double) in[i] * (double) in[i];
            }
        }
        raiseTo (returnPeak, peak);
        add (returnSquares, squares * 0.5);
        returnFrames.fetch_add ((juce::int64) frames, std::memory_order_relaxed);
        return 0;
    }

    juce::AudioBuffer<float> loop;
    jack_client_t* client;
    jack_port_t* outputs[2] {};
    jack_port_t* returns[2] {};
    int position = 0; /**< audio thread only */
    std::atomic<float> returnPeak { 0.0f };
    std::atomic<double> returnSquares { 0.0 };
    std::atomic<juce::int64> returnFrames { 0 };
};

void writeReport (const juce::File& file, int number, float peakDb, float rmsDb, int connected)
{
    if (file == juce::File())
        return;
    // Whole or not at all: a reader never sees half a report.
    juce::TemporaryFile temporary (file);
    temporary.getFile().replaceWithText (
        juce::String::formatted ("report %d\npeak_db %.2f\nrms_db %.2f\nconnected %d\n", number, peakDb, rmsDb, connected), false, false,
        "\n");
    temporary.overwriteTargetFileWithTemporary();
}

int fail (const juce::String& message)
{
    std::fprintf (stderr, "t318-jack-loop: %s\n", message.toRawUTF8());
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    juce::StringArray to, from;
    juce::File report, input;
    for (int i = 0; i < args.size(); ++i)
    {
        if ((args[i] == "--to" || args[i] == "--from") && i + 2 < args.size())
        {
            (args[i] == "--to" ? to : from).addArray (args, i + 1, 2);
            i += 2;
        }
        else if (args[i] == "--report" && i + 1 < args.size())
            report = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (! args[i].startsWith ("--") && input == juce::File())
            input = juce::File::getCurrentWorkingDirectory().getChildFile (args[i]);
        else
            return fail ("unknown argument " + args[i].quoted());
    }
    if (input == juce::File() || to.size() != 2)
        return fail ("usage: t318-jack-loop FILE --to PORT PORT [--from PORT PORT] [--report FILE]");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (input));
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > (1 << 26))
        return fail ("cannot read " + input.getFullPathName().quoted());
    juce::AudioBuffer<float> music ((int) juce::jmin (2u, reader->numChannels), (int) reader->lengthInSamples);
    reader->read (&music, 0, music.getNumSamples(), 0, true, music.getNumChannels() > 1);

    jack_status_t status {};
    auto* client = jack_client_open ("t318-loop", JackNoStartServer, &status);
    if (client == nullptr)
        return fail ("no JACK server (status " + juce::String ((int) status) + ")");
    if ((double) jack_get_sample_rate (client) != reader->sampleRate)
    {
        jack_client_close (client);
        return fail ("the file is at " + juce::String (reader->sampleRate) + " Hz, JACK at " + juce::String (jack_get_sample_rate (client))
                     + " Hz");
    }

    auto player = std::make_unique<LoopPlayer> (std::move (music), client);
    if (! player->portsRegistered() || jack_activate (client) != 0)
    {
        jack_client_close (client);
        return fail ("cannot register or activate the JACK ports");
    }

    struct sigaction action = {};
    action.sa_handler = [] (int) { quitRequested.store (true, std::memory_order_relaxed); };
    sigemptyset (&action.sa_mask);
    sigaction (SIGTERM, &action, nullptr);
    sigaction (SIGINT, &action, nullptr);

    auto nextReport = juce::Time::getMillisecondCounter() + 1000;
    int connected = 0, reports = 0;
    while (! quitRequested.load (std::memory_order_relaxed))
    {
        connected = player->connect (to, from);
        if (juce::Time::getMillisecondCounter() >= nextReport)
        {
            nextReport += 1000;
            const auto [peakDb, rmsDb] = player->takeReturnLevels();
            writeReport (report, ++reports, peakDb, rmsDb, connected);
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }

    jack_deactivate (client);
    jack_client_close (client);
    return 0;
}
