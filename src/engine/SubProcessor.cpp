#include "engine/SubProcessor.h"

#include "engine/dsp/SampleSanitiser.h"

namespace t318
{
namespace
{
void scale (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples, double gain) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (ch), gain, numSamples);
}

template <typename From, typename To>
void convert (const From* in, To* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = static_cast<To> (in[i]);
}
} // namespace

SubProcessor::SubProcessor()
{
    // Built for 44.1 kHz, 512 samples, stereo until the host prepares it (the core builds itself so), so
    // the latency is known before the first prepareToPlay.
    inputStage.prepare (44100.0, 512, 2);
    heftStage.prepare (44100.0, 512, 2);
}

int SubProcessor::getLatencySamples() const noexcept { return core.getLatencySamples() + inputStage.getLatencySamples(); }

void SubProcessor::prepare (double sampleRate, int maxBlock, int numChannels)
{
    preparedChannels = numChannels;
    // Buffers and oversamplers hold one piece, never more than maxPieceSamples: a host that prepares for
    // huge blocks (Ardour announces 8192 to every LV2) would otherwise cost megabytes an instance it never
    // uses. The meters still average by the host's block size.
    preparedBlock = juce::jlimit (1, maxPieceSamples, maxBlock);
    meters.prepare (sampleRate, juce::jmax (1, maxBlock));
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) preparedBlock, (juce::uint32) juce::jmax (1, numChannels) };

    mixStage.prepare (spec);

    for (auto* buffer : { &hostMain, &hostKey, &bypassDry, &blendDry, &work, &keyWork })
    {
        buffer->setSize (juce::jmax (1, numChannels), preparedBlock);
        buffer->clear();
    }
    bypassFade.setLength (static_cast<int> (std::floor (bypassFadeSeconds * sampleRate)));
    bypassFade.jumpTo (parameterCopies.get (Param::bypass) > 0.5f ? 1.0 : 0.0);

    modeChangePending = false;
    core.setOversamplingMode (requestedMode.load()); // before prepare, so prepare resolves it once
    core.prepare (sampleRate, preparedBlock, juce::jmax (1, numChannels));

    inputStage.prepare (sampleRate, preparedBlock, juce::jmax (1, numChannels));
    inputStage.setAir (parameterCopies.get (Param::air) > 0.5f);
    heftStage.prepare (sampleRate, preparedBlock, juce::jmax (1, numChannels));

    // The rings hold the largest latency of any oversampling mode, so a mode change while playing needs none
    // bigger; the key is aligned with the input stage only.
    const int maxLatency = core.getMaxLatencySamples() + inputStage.getLatencySamples();
    for (auto* delay : { &blendDelay, &bypassDelay, &hostBypassDelay })
        delay->prepare (maxLatency);
    keyDelay.prepare (inputStage.getLatencySamples());
    gainMatch.prepare (sampleRate);
    prepared = true;
}

namespace
{
constexpr std::nullptr_t perBlock = nullptr;
}

const SubProcessor::Route SubProcessor::routes[] = {
#define T318_PARAMETER_ROUTE(name, id, hostName, shape, defaultValue, textsOfValue, role, route) route,
    T318_PARAMETERS (T318_PARAMETER_ROUTE)
#undef T318_PARAMETER_ROUTE
};

void SubProcessor::setParameter (Param p, float v) noexcept
{
    static_assert (std::size (routes) == (size_t) numParams);
    parameterCopies[p].exchange (v);
    if (auto* route = routes[(size_t) p])
        route (*this, v);
}

void SubProcessor::process (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain) noexcept
{
    processHostBlock (main, sidechain);
}

void SubProcessor::process (juce::AudioBuffer<double>& main, const juce::AudioBuffer<double>* sidechain) noexcept
{
    processHostBlock (main, sidechain);
}

void SubProcessor::processBypassed (juce::AudioBuffer<float>& main) noexcept { processHostBypassed (main); }
void SubProcessor::processBypassed (juce::AudioBuffer<double>& main) noexcept { processHostBypassed (main); }

template <typename Sample>
void SubProcessor::processHostBlock (juce::AudioBuffer<Sample>& main, const juce::AudioBuffer<Sample>* sidechain) noexcept
{
    if (modeChangePending.exchange (false))
        core.setOversamplingMode (requestedMode.load());

    const int numSamples = main.getNumSamples();
    if (numSamples == 0)
    {
        meters.snap();
        return;
    }
    const int numChannels = juce::jmin (main.getNumChannels(), preparedChannels);
    if (numChannels == 0 || ! prepared)
        return;

    // The block's one external-key decision: a key that is switched off, missing, empty or short is no key.
    const int keyChannels = sidechain != nullptr && parameterCopies.get (Param::sidechainExternal) > 0.5f
                                    && sidechain->getNumSamples() >= numSamples
                                ? sidechain->getNumChannels()
                                : 0;
    const bool transient = parameterCopies.get (Param::gainMatchMode) > 0.5f;

    // Blocks rather than AudioBuffer views: a view frees its (empty) heap block when it goes.
    forEachPiece (numSamples, [&] (int start, int n) {
        // Every host sample is sanitised on its way in (NaN and infinities become silence), so that
        // nothing non-finite reaches a state, a meter or the dry copies that bypass and blend delay.
        juce::dsp::AudioBlock<double> piece;
        if constexpr (std::is_same_v<Sample, double>)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                dsp::copySanitised (main.getReadPointer (ch, start), main.getWritePointer (ch, start), n);
            piece = juce::dsp::AudioBlock<double> (main.getArrayOfWritePointers(), (size_t) numChannels, (size_t) start, (size_t) n);
        }
        else
        {
            for (int ch = 0; ch < numChannels; ++ch)
                dsp::copySanitised (main.getReadPointer (ch, start), hostMain.getWritePointer (ch), n);
            piece = juce::dsp::AudioBlock<double> (hostMain.getArrayOfWritePointers(), (size_t) numChannels, 0, (size_t) n);
        }

        juce::dsp::AudioBlock<double> key;
        if (keyChannels > 0)
        {
            for (int ch = 0; ch < numChannels; ++ch) // a mono key feeds every channel
                dsp::copySanitised (sidechain->getReadPointer (juce::jmin (ch, keyChannels - 1), start), hostKey.getWritePointer (ch), n);
            key = juce::dsp::AudioBlock<double> (hostKey.getArrayOfWritePointers(), (size_t) numChannels, 0, (size_t) n);
        }

        meters.measureInput (piece, numChannels, n);
        gainMatch.setDryLevels (meters, transient);

        processPiece (piece, keyChannels > 0 ? &key : nullptr, numChannels, n);

        meters.measureOutput (piece, numChannels, n);
        gainMatch.setOutputVuLevels (meters.getOutputVuLevel (0), meters.getOutputVuLevel (1));

        if constexpr (! std::is_same_v<Sample, double>)
            for (int ch = 0; ch < numChannels; ++ch)
                convert (hostMain.getReadPointer (ch), main.getWritePointer (ch, start), n);
    });
}

template <typename Sample>
void SubProcessor::processHostBypassed (juce::AudioBuffer<Sample>& main) noexcept
{
    const int numSamples = main.getNumSamples();
    const int latency = getLatencySamples();
    const int numChannels = juce::jmin (main.getNumChannels(), hostMain.getNumChannels(), 2);
    if (numSamples == 0 || numChannels == 0 || ! prepared)
        return;
    hostBypassDelay.setDelay (latency); // 0 copies through: the block is still sanitised

    forEachPiece (numSamples, [&] (int start, int n) {
        for (int ch = 0; ch < numChannels; ++ch)
            dsp::copySanitised (main.getReadPointer (ch, start), hostMain.getWritePointer (ch), n);
        hostBypassDelay.process (hostMain.getArrayOfWritePointers(), numChannels, n);
        for (int ch = 0; ch < numChannels; ++ch)
            convert (hostMain.getReadPointer (ch), main.getWritePointer (ch, start), n);
    });
}

void SubProcessor::processPiece (juce::dsp::AudioBlock<double> main, const juce::dsp::AudioBlock<double>* key, int numChannels,
                                 int numSamples) noexcept
{
    const bool bypassOn = parameterCopies.get (Param::bypass) > 0.5f;
    const double fadeTarget = bypassOn ? 1.0 : 0.0;
    if (bypassFade.getTarget() != fadeTarget)
        bypassFade.setTarget (fadeTarget);

    // The delayed input is needed only while bypass is on or fading; otherwise the ring just takes the block.
    const bool fading = bypassFade.getCurrent() != 0.0 || bypassFade.isRamping();
    bypassDelay.setDelay (getLatencySamples());
    if (fading)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            bypassDry.copyFrom (ch, 0, main.getChannelPointer ((size_t) ch), numSamples);
        bypassDelay.process (bypassDry, numSamples);
    }
    else
    {
        const double* input[2] { main.getChannelPointer (0), main.getChannelPointer (numChannels > 1 ? 1 : 0) };
        bypassDelay.push (input, numChannels, numSamples);
    }

    const bool fullyBypassed = bypassOn && bypassFade.getCurrent() >= 1.0 && ! bypassFade.isRamping();
    if (! fullyBypassed)
        processWetPath (main, key, numChannels, numSamples);

    // Time-aligned bypass crossfade: fully bypassed, main still holds the input, so this is the delayed
    // input. With no fade under way and bypass off, there is nothing to mix.
    if (! fading)
        return;

    const auto* const* dry = bypassDry.getArrayOfReadPointers();
    for (int k = 0; k < numSamples; ++k)
    {
        const double b = bypassFade.next();
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = main.getChannelPointer ((size_t) ch);
            out[k] = out[k] * (1.0 - b) + dry[ch][k] * b;
        }
    }
}

void SubProcessor::processWetPath (juce::dsp::AudioBlock<double> main, const juce::dsp::AudioBlock<double>* key, int numChannels,
                                   int numSamples) noexcept
{
    gainMatch.checkCommit (trimOut);

    // Both dry copies are taken before Trim In: the trims act on the wet path only.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        blendDry.copyFrom (ch, 0, main.getChannelPointer ((size_t) ch), numSamples);
        work.copyFrom (ch, 0, main.getChannelPointer ((size_t) ch), numSamples);
    }
    trimIn.process (work.getArrayOfWritePointers(), numChannels, numSamples);

    juce::dsp::AudioBlock<double> wetBlock (work.getArrayOfWritePointers(), (size_t) numChannels, (size_t) numSamples);
    {
        juce::ScopedNoDenormals noDenormals;
        inputStage.process (wetBlock);
        scale (work, numChannels, numSamples, stagingCut);

        juce::dsp::AudioBlock<double> keyBlock;
        const juce::dsp::AudioBlock<double>* keyForCore = nullptr;
        if (key != nullptr)
        {
            const int keyChannels = juce::jmin ((int) key->getNumChannels(), keyWork.getNumChannels());
            for (int ch = 0; ch < keyChannels; ++ch)
                keyWork.copyFrom (ch, 0, key->getChannelPointer ((size_t) ch), numSamples);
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
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::copy (main.getChannelPointer ((size_t) ch), blendDry.getReadPointer (ch), numSamples);
    mixStage.process (main, work, numChannels, numSamples);
}
} // namespace t318
