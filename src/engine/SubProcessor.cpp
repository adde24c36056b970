/*
 * Runs a block through the whole signal chain in place: input stage, core and heft stage between
 * the two trims, then gain match, polarity and the dry/wet mix, with a bypass crossfade around it
 * all. Work passes from process, which cuts the block into prepared-size pieces, to processChunk,
 * which handles bypass, and on to processWetPath. Parameter values arrive through setParameter,
 * which keeps a copy of each and hands many straight to their stage; an oversampling change waits
 * for the next process call. Both dry signals are delayed by the same reported latency as the wet
 * path, so they line up when mixed. Until prepare has run, process leaves audio untouched.
 */
#include "engine/SubProcessor.h"

namespace t318
{
namespace
{
    // Touches only the first numSamples of each channel, so the scratch buffers may be longer than
    // the piece in hand.
    void scale (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples, double gain) noexcept
    {
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (ch), gain, numSamples);
    }
} // namespace

SubProcessor::SubProcessor()
{
    // Built for 44.1 kHz, 512 samples, stereo until the host prepares it (the core builds itself so), so
    // the latency is known before the first prepareToPlay.
    inputStage.prepare (44100.0, 512, 2);
    heftStage.prepare (44100.0, 512, 2);
}

// The two latencies add because the stages run in series. The figure is read again for every
// piece, so the dry delays follow when a new oversampling mode changes the core's latency.
int SubProcessor::getLatencySamples() const noexcept
{
    return core.getLatencySamples() + inputStage.getLatencySamples();
}

void SubProcessor::prepare (double sampleRate, int maxBlock, int numChannels)
{
    // Stored as given, even 0, which makes process return early; the buffers and stages below get
    // at least one channel.
    preparedChannels = numChannels;
    preparedBlock = juce::jmax (1, maxBlock);
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) preparedBlock, (juce::uint32) juce::jmax (1, numChannels) };

    mixStage.prepare (spec);
    for (auto* delay : { &blendDelay, &bypassDelay, &keyDelay })
        delay->prepare (sampleRate);

    // Each holds one piece, the most processChunk is ever given. keyWork gets the main channel
    // count, which limits how many key channels reach the core.
    for (auto* buffer : { &bypassDry, &blendDry, &work, &keyWork })
    {
        buffer->setSize (juce::jmax (1, numChannels), preparedBlock);
        buffer->clear();
    }
    // 15 ms, rounded down: 720 samples at 48 kHz, 661 at 44.1 kHz. The jump makes a session that
    // starts bypassed begin there without a fade.
    bypassFade.setLength (static_cast<int> (std::floor (0.015 * sampleRate)));
    bypassFade.jumpTo (parameterCopies.get (Param::bypass) > 0.5f ? 1.0 : 0.0);

    // Cleared before the mode is read: a request landing in between sets the flag again and is
    // applied by the next process call, not lost.
    modeChangePending = false;
    core.setOversamplingMode (requestedMode.load());   // before prepare, so prepare resolves it once
    core.prepare (sampleRate, preparedBlock, juce::jmax (1, numChannels));

    inputStage.prepare (sampleRate, preparedBlock, juce::jmax (1, numChannels));
    inputStage.setAir (parameterCopies.get (Param::air) > 0.5f);
    heftStage.prepare (sampleRate, preparedBlock, juce::jmax (1, numChannels));
    gainMatch.prepare (sampleRate);
    prepared = true;
}

void SubProcessor::setParameter (Param p, float v) noexcept
{
    parameterCopies[p].exchange (v);

    switch (p)
    {
        case Param::oversampling:
            // The mode is stored before the flag is raised, so a process call that sees the flag
            // also sees this mode or a later one.
            requestedMode = juce::jlimit (0, 3, nearestInt (v));
            modeChangePending = true;
            break;
        // The parameter is the dry share in percent: 30 gives a wet proportion of 0.7, and
        // anything outside 0 to 100 is clamped.
        case Param::dryMix:            mixStage.setWetProportion (juce::jlimit (0.0, 1.0, 1.0 - v / 100.0)); break;
        case Param::output:            core.setOutput (v); break;
        case Param::programWindow:     core.setMemory (v); break;
        case Param::release:           core.setRecovery (v); break;
        case Param::ratio:             core.setRatio (v); break;
        case Param::threshold:         core.setThreshold (v); break;
        case Param::sidechainHpf:      core.setSidechainHpf (v); break;
        case Param::sidechainMode:     core.setSidechainMode (v); break;
        case Param::sidechainExternal: core.setExternalKey (v); break;
        case Param::link:              core.setLink (v); break;
        case Param::stockDrive:        core.setStockDrive (v); break;
        case Param::driveAmount:       core.setDriveAmount (v); break;
        case Param::noise:             core.setHiss (v); break;
        case Param::trimIn:            trimIn.setTargetGain (trimGain (v)); break;
        case Param::trimOut:           trimOut.setTargetGain (trimGain (v)); break;
        case Param::heft:              heftStage.setHeft (v > 0.5f); break;
        case Param::air:               inputStage.setAir (v > 0.5f); break;
        default:                       break;   // read once per block from the copy, or no stage at all
    }
}

void SubProcessor::process (juce::AudioBuffer<double>& main, juce::AudioBuffer<double>* key) noexcept
{
    // Stands ahead of the early return, so a mode change is taken up even by an empty block.
    if (modeChangePending.exchange (false))
        core.setOversamplingMode (requestedMode.load());

    // Channels beyond the prepared count pass through unchanged, as the scratch buffers have no
    // room for them.
    const int numChannels = juce::jmin (main.getNumChannels(), preparedChannels);
    const int numSamples = main.getNumSamples();
    if (numChannels == 0 || numSamples == 0 || ! prepared)
        return;

    // Larger blocks than prepared run in prepared-size pieces, so nothing is resized on the audio thread.
    for (int start = 0; start < numSamples; start += preparedBlock)
    {
        const int n = juce::jmin (preparedBlock, numSamples - start);
        const juce::dsp::AudioBlock<double> mainPiece (main.getArrayOfWritePointers(), (size_t) numChannels, (size_t) start, (size_t) n);
        // The key must cover the whole piece. With 512 prepared, a 1200-sample block runs as 512,
        // 512 and 176; a key of 1024 samples serves the first two and the last runs without one.
        if (key != nullptr && key->getNumChannels() > 0 && key->getNumSamples() >= start + n)
        {
            const juce::dsp::AudioBlock<double> keyPiece (key->getArrayOfWritePointers(), (size_t) key->getNumChannels(), (size_t) start, (size_t) n);
            processChunk (mainPiece, &keyPiece, numChannels, n);
        }
        else
        {
            processChunk (mainPiece, nullptr, numChannels, n);
        }
    }
}

void SubProcessor::processChunk (juce::dsp::AudioBlock<double> main, const juce::dsp::AudioBlock<double>* key, int numChannels, int numSamples) noexcept
{
    const bool bypassOn = parameterCopies.get (Param::bypass) > 0.5f;
    const double fadeTarget = bypassOn ? 1.0 : 0.0;
    // Set only on a change, so a fade already heading there carries on.
    if (bypassFade.getTarget() != fadeTarget)
        bypassFade.setTarget (fadeTarget);

    const int latency = getLatencySamples();
    // Copied and delayed even with bypass off: the delay line then already holds recent input when
    // a fade begins.
    for (int ch = 0; ch < numChannels; ++ch)
        bypassDry.copyFrom (ch, 0, main.getChannelPointer ((size_t) ch), numSamples);
    bypassDelay.setDelay (latency);
    bypassDelay.process (bypassDry, numSamples);

    // The wet path keeps running while bypass fades in, and returns with the first piece after
    // bypass is switched off, so the crossfade has both signals to work with.
    const bool fullyBypassed = bypassOn && bypassFade.getCurrent() >= 1.0 && ! bypassFade.isRamping();
    if (! fullyBypassed)
        processWetPath (main, key, numChannels, numSamples);

    // Time-aligned bypass crossfade: fully bypassed, main still holds the input, so this is the delayed
    // input. With no fade under way and bypass off, there is nothing to mix.
    if (bypassFade.getCurrent() == 0.0 && ! bypassFade.isRamping())
        return;

    const auto* const* dry = bypassDry.getArrayOfReadPointers();
    for (int k = 0; k < numSamples; ++k)
    {
        // Taken once per sample, outside the channel loop, so all channels share one fade
        // position. At b = 0.25 the output is three quarters processed and one quarter dry.
        const double b = bypassFade.next();
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = main.getChannelPointer ((size_t) ch);
            out[k] = out[k] * (1.0 - b) + dry[ch][k] * b;
        }
    }
}

void SubProcessor::processWetPath (juce::dsp::AudioBlock<double> main, const juce::dsp::AudioBlock<double>* key, int numChannels, int numSamples) noexcept
{
    gainMatch.checkCommit (trimOut);

    // Both dry copies are taken before Trim In: the trims act on the wet path only.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        blendDry.copyFrom (ch, 0, main.getChannelPointer ((size_t) ch), numSamples);
        work.copyFrom (ch, 0, main.getChannelPointer ((size_t) ch), numSamples);
    }
    trimIn.process (work.getArrayOfWritePointers(), numChannels, numSamples);

    // A view of work, not a copy: the stages called on it and the scale calls on work change the
    // same samples.
    juce::dsp::AudioBlock<double> wetBlock (work.getArrayOfWritePointers(), (size_t) numChannels, (size_t) numSamples);
    {
        juce::ScopedNoDenormals noDenormals;
        inputStage.process (wetBlock);
        scale (work, numChannels, numSamples, stagingCut);

        // Declared outside the branch because keyForCore points to it until core.process returns.
        juce::dsp::AudioBlock<double> keyBlock;
        const juce::dsp::AudioBlock<double>* keyForCore = nullptr;
        if (key != nullptr && parameterCopies.get (Param::sidechainExternal) > 0.5f)
        {
            const int keyChannels = juce::jmin ((int) key->getNumChannels(), keyWork.getNumChannels());
            for (int ch = 0; ch < keyChannels; ++ch)
                keyWork.copyFrom (ch, 0, key->getChannelPointer ((size_t) ch), numSamples);
            // Only the input stage's latency is matched here, since key and signal enter the core
            // together. The key gets the same staging cut too, keeping its level in step with the
            // signal's.
            keyDelay.setDelay (inputStage.getLatencySamples());
            keyDelay.process (keyWork.getArrayOfWritePointers(), keyChannels, numSamples);
            scale (keyWork, keyChannels, numSamples, stagingCut);
            keyBlock = juce::dsp::AudioBlock<double> (keyWork.getArrayOfWritePointers(), (size_t) keyChannels, (size_t) numSamples);
            keyForCore = &keyBlock;
        }

        core.process (wetBlock, keyForCore);
        heftStage.process (wetBlock);
    }
    scale (work, numChannels, numSamples, stagingBoost);
    trimOut.process (work.getArrayOfWritePointers(), numChannels, numSamples);
    gainMatch.process (work, numChannels, numSamples, parameterCopies.get (Param::match) > 0.5f,
                       parameterCopies.get (Param::gainMatchMode) > 0.5f);

    // The polarity switch flips the wet signal before the blend, so it acts against the dry signal.
    if (parameterCopies.get (Param::polarityFlip) > 0.5f)
        scale (work, numChannels, numSamples, -1.0);

    blendDelay.setDelay (getLatencySamples());
    blendDelay.process (blendDry.getArrayOfWritePointers(), numChannels, numSamples);
    // Main keeps the untouched input up to this point; now it takes the delayed dry signal, and
    // the mix that follows blends work into it.
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::copy (main.getChannelPointer ((size_t) ch), blendDry.getReadPointer (ch), numSamples);
    mixStage.process (main, work, numChannels, numSamples);
}
} // namespace t318
