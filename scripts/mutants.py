#!/usr/bin/env python3
"""make mutants: one-line faults planted in the engine and the processor, one at a time, each built and run
against the tests that cover its file. A mutant the tests do not notice is a survivor: a better test should
kill it, or it is listed here as equivalent with the reason it cannot change any output.

Each mutant names the exact source text it replaces, which must occur once in its file: a mutant whose text
is no longer found (the code moved on) is reported as stale and fails the run, so this list stays current.

The mutants are applied to a copy of the sources (build-mutants/source, synced from the working tree at
every run, unchanged files keeping their times so that builds stay incremental), never to the working tree.
Engine mutants run t318_engine_tests (the engine-only build) and, when they survive it, t318_tests, whose
processor-level tests drive the engine too; processor mutants run t318_tests. Each test binary runs in
shards side by side and stops at its first failure.

    scripts/mutants.py [--jobs N] [--only TEXT] [--list]
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path


@dataclass
class Mutant:
    path: str
    find: str
    replace: str
    what: str
    equivalent: str = ""  # why it cannot change any output, for mutants the tests cannot see


def M(path, find, replace, what, equivalent=""):
    return Mutant(path, find, replace, what, equivalent)


E = "src/engine/"
P = "src/processor/"

# fmt: off
MUTANTS = [
    # The block flow and the parameter routing.
    M(E + "SubProcessor.cpp", "scale (work, numChannels, numSamples, -1.0);", "scale (work, numChannels, numSamples, 1.0);",
      "Phase Flip does nothing"),
    M(E + "SubProcessor.cpp", "sidechain->getReadPointer (juce::jmin (ch, keyChannels - 1), start)", "sidechain->getReadPointer (0, start)",
      "a stereo key takes its left channel only"),
    M(E + "SubProcessor.h", "return db <= trimOffDb ? 0.0 :", "return db < trimOffDb ? 0.0 :",
      "a trim at its minimum no longer mutes"),
    M(E + "SubProcessor.h", "stagingCut = 0.5011872336272722;", "stagingCut = 0.5;",
      "the -6 dB into the stages is -6.02 dB"),
    M(E + "SubProcessor.h", "stagingBoost = 1.9952623149688795;", "stagingBoost = 2.0;",
      "the +6 dB after the stages is +6.02 dB"),
    M(E + "SubProcessor.h", "bypassFadeSeconds = 0.015;", "bypassFadeSeconds = 0.02;",
      "the bypass fade lasts 20 ms"),
    M(E + "ParameterTable.h", "setWetProportion (juce::jlimit (0.0, 1.0, 1.0 - v / 100.0))", "setWetProportion (juce::jlimit (0.0, 1.0, 1.0 - v / 200.0))",
      "Mix reads half its dry share"),
    M(E + "ParameterTable.h", "e.heftStage.setHeft (v > 0.5f)", "e.heftStage.setHeft (v < 0.5f)",
      "Heft and Norm swapped"),
    M(E + "ParameterTable.h", "e.inputStage.setAir (v > 0.5f)", "e.inputStage.setAir (v < 0.5f)",
      "Air on and off swapped"),
    M(E + "ParameterTable.h", "link.set (juce::jlimit (0.0, 1.0, v / 100.0))", "link.set (juce::jlimit (0.0, 1.0, v / 50.0))",
      "Link reads twice its value"),
    M(E + "ParameterTable.h", "e.requestedMode = juce::jlimit (0, 3, nearestInt (v));", "e.requestedMode = juce::jlimit (0, 2, nearestInt (v));",
      "OS 3 runs as OS 2"),
    M(E + "ParameterTable.h", "hissMode.set (juce::jlimit (0, 2, nearestInt (v)))", "hissMode.set (juce::jlimit (0, 1, nearestInt (v)))",
      "Noise FULL runs as HALF"),
    M(E + "ParameterTable.h", "feedback.set (nearestInt (v) > 0)", "feedback.set (nearestInt (v) >= 0)",
      "FF runs as FB"),
    M(E + "ParameterTable.h", "driveAmount.set (juce::jlimit (0.0, 1.0, (double) v / 100.0))",
      "driveAmount.set (juce::jlimit (0.0, 1.0, (double) v / 120.0))",
      "the drive amount's scaling"),
    M(E + "SubProcessor.cpp", "keyDelay.setDelay (inputStage.getLatencySamples());", "keyDelay.setDelay (0);",
      "the external key is not aligned with the input stage's latency"),
    M(E + "SubProcessor.cpp", "scale (keyWork, keyChannels, numSamples, stagingCut);", "scale (keyWork, keyChannels, numSamples, 1.0);",
      "the external key skips the -6 dB staging"),
    M(E + "SubProcessor.cpp", "blendDelay.setDelay (getLatencySamples());", "blendDelay.setDelay (0);",
      "the dry blend is not time-aligned"),
    M(E + "SubProcessor.cpp", "out[k] = out[k] * (1.0 - b) + dry[ch][k] * b;", "out[k] = out[k] * (1.0 - b) + dry[ch][k];",
      "the bypass crossfade adds the dry signal whole"),

    # The gain computer and its measured table.
    M(E + "GainComputer.h", "-2.99, 0.0, -0.95, 0.0, -0.07", "-2.99, 0.0, -0.85, 0.0, -0.07",
      "2:1, -21 dB row, column 5: -0.95 becomes -0.85"),
    M(E + "GainComputer.h", "{ -22.82, -17.846, -12.916", "{ -22.82, -17.8, -12.916",
      "Limit, -21 dB row, column 1: -17.846 becomes -17.8"),
    M(E + "GainComputer.h", "-25.19, -20.35, -15.55, -10.82", "-25.19, -20.35, -15.55, -10.72",
      "5:1, -9 dB row, column 4: -10.82 becomes -10.72"),
    M(E + "GainComputer.h", "floorDb = -35.0;", "floorDb = -36.0;",
      "the curve's floor at -36 dB"),
    M(E + "GainComputer.h", "(levelDb + 9.0) * (row.atMinus9 - row.atMinus15) / 72.0", "(levelDb + 9.0) * (row.atMinus9 - row.atMinus15) / 36.0",
      "the continuation above -9 dB twice as steep"),
    M(E + "GainComputer.h", "(thresholdDb + 25.0) / 5.0", "(thresholdDb + 24.0) / 5.0",
      "the threshold columns shifted by 1 dB"),
    M(E + "GainComputer.h", "if (levelDb < -21.0)", "if (levelDb <= -21.0)",
      "the fade-in also at exactly -21 dB",
      equivalent="at -21 dB the fade-in gives the -21 dB cell times (14/14 = 1 exactly), as the next segment does"),
    M(E + "GainComputer.h", "return std::clamp (g, -48.0, 48.0);", "return g;",
      "the continuation above -9 dB unclamped",
      equivalent="every row falls with level (-9 dB cell at or below the -15 dB one), so the continuation stays between "
                 "the -9 dB cell - 12 dB (-46.56 at worst) and that cell: the clamp at -48..48 never acts"),

    # The detector, link and envelopes.
    M(E + "CompressorCore.h", "detectorScale = 0.72694;", "detectorScale = 0.7;",
      "the detector tap's level"),
    M(E + "CompressorCore.h", "detectorSeconds = 0.01;", "detectorSeconds = 0.02;",
      "the RMS detector's 10 ms becomes 20 ms"),
    M(E + "CompressorCore.h", "driveRampSeconds = 0.03;", "driveRampSeconds = 0.06;",
      "a threshold change ramps over 60 ms"),
    M(E + "CompressorCore.h", "outputRampSeconds = 0.015;", "outputRampSeconds = 0.03;",
      "an output change ramps over 30 ms"),
    M(E + "CompressorCore.h", "driveReferenceDb = 10.0;", "driveReferenceDb = 11.0;",
      "the drive 1 dB hotter at every threshold"),
    M(E + "CompressorCore.cpp", "while (std::abs (value) > std::abs (current)", "while (std::abs (value) < std::abs (current)",
      "the gain-reduction registers keep the shallowest"),
    M(E + "CompressorCore.cpp", "const double linked = link * (level[0] + level[1]) / 2.0;", "const double linked = link * (level[0] + level[0]) / 2.0;",
      "the link averages the left channel with itself"),
    M(E + "CompressorCore.cpp", "t[1] = e1 == e0 ? t[0] : GainComputer::gainDb (row, e1);", "t[1] = t[0];",
      "the right channel takes the left's target"),
    M(E + "CompressorCore.cpp", "keyData[1] = keyStereo ? keyAudio->getChannelPointer (1) : keyData[0];", "keyData[1] = keyData[0];",
      "the core's stereo key takes its left channel only"),
    M(E + "CompressorCore.cpp", "link = std::clamp (v, 0.0, 1.0);", "link = v;",
      "the core does not clamp the link",
      equivalent="the one writer of the setting, the routing table, clamps the link to 0..1 already"),
    M(E + "core/GainEnvelope.h", "memorySeconds[6] { 0.075, 0.15, 0.35, 0.75, 2.0, 6.0 }", "memorySeconds[6] { 0.075, 0.15, 0.35, 0.75, 2.5, 6.0 }",
      "the 2000 ms memory releases in 2.5 s"),
    M(E + "core/GainEnvelope.h", "memorySeconds[6] { 0.075, 0.15, 0.35, 0.75, 2.0, 6.0 }", "memorySeconds[6] { 0.075, 0.2, 0.35, 0.75, 2.0, 6.0 }",
      "the 150 ms memory releases in 200 ms"),
    M(E + "core/GainEnvelope.h", "memoryIndex4AttackSeconds = 0.67;", "memoryIndex4AttackSeconds = 0.75;",
      "the 2000 ms memory attacks in 0.75 s"),
    M(E + "core/GainEnvelope.h", "attackFloorSeconds = 0.0003;", "attackFloorSeconds = 0.0004;",
      "the program-dependent attack's floor"),
    M(E + "core/GainEnvelope.h", "releaseWindowSeconds = 0.08;", "releaseWindowSeconds = 0.12;",
      "the release window lasts 120 ms"),
    M(E + "core/GainEnvelope.h", "memory[c] = std::max (t[c], memory[c]);", "memory[c] = std::min (t[c], memory[c]);",
      "the release window holds the memory instead of letting it go"),
    M(E + "core/GainEnvelope.h", "g[c] = std::min (fast[c], memory[c]);", "g[c] = std::max (fast[c], memory[c]);",
      "the gain is the shallower envelope"),
    M(E + "core/GainEnvelope.cpp", "std::max (ms / 1000.0, minRecoverySeconds)", "std::max (ms / 1000.0, 0.01)",
      "the shortest recovery 10 ms",
      equivalent="Release never goes below 40 ms (its range and every state restore clamp it), so the 1 ms floor never acts"),

    # The cell, its colour and the fixed tone.
    M(E + "core/CellStage.h", "return bump240.process (cf.bump240, shelf15k.process (cf.shelf15k, q));", "return bump240.process (cf.bump240, q);",
      "the cell's 15 kHz shelf removed"),
    M(E + "core/CellStage.h", "shelf15kA = 1.0292005271944282;", "shelf15kA = 1.0592537251772889;",
      "the 15 kHz shelf +1 dB instead of +0.5 dB"),
    M(E + "core/CellStage.h", "bump16A = 1.372460961007562;", "bump16A = 1.333521432163324;",
      "the 16 Hz bump +5 dB instead of +5.5 dB"),
    M(E + "core/CellStage.h", "inputHighPassHz = 21.5;", "inputHighPassHz = 25.0;",
      "the input high-pass at 25 Hz"),
    M(E + "core/CellStage.h", "bump240Hz = 240.0,", "bump240Hz = 260.0,",
      "the 240 Hz bump at 260 Hz"),
    M(E + "core/CellStage.h", "bump240BaseA = 1.023292992280754;", "bump240BaseA = 1.0471285480508996;",
      "the 240 Hz bump's +0.4 dB is +0.8 dB after an oversampling change"),
    M(E + "core/CellStage.h", "peakDecaySeconds = 0.2;", "peakDecaySeconds = 0.1;",
      "the peak followers fall in 0.1 s"),
    M(E + "core/CellStage.h", "driveH = 0.3;", "driveH = 0.4;",
      "Drive lifts the 240 Hz bump by 0.4 dB"),
    M(E + "core/CellStage.h", "makeUp = (d - 1.0) * w + 1.0;", "makeUp = d;",
      "the make-up does not fade below -45 dB"),
    M(E + "core/CellStage.h", "fullColourReductionDb = 20.0;", "fullColourReductionDb = 30.0;",
      "Stock colours fully at 30 dB of reduction"),
    M(E + "core/CellStage.cpp", "driveModeA = std::clamp (p * p * 0.25 + 0.03, 0.0, 0.7);", "driveModeA = std::clamp (p * 0.25 + 0.03, 0.0, 0.7);",
      "the output-stage blend grows linearly with the drive amount"),
    M(E + "core/CellStage.cpp", "std::pow ((float) p, 1.3f)", "std::pow ((float) p, 1.0f)",
      "the drive amount's 1.3 power"),
    M(E + "core/CellStage.cpp", "driveModeE = std::clamp (0.95 * a + 0.05, 0.0, 1.0);", "driveModeE = std::clamp (0.95 * p + 0.05, 0.0, 1.0);",
      "the normaliser blend follows the plain amount"),
    M(E + "core/CellStage.cpp", "std::clamp (-2.15 * a - 0.15, -12.0, 12.0)", "std::clamp (-2.15 * a - 0.25, -12.0, 12.0)",
      "the Drive make-up 0.1 dB lower"),
    M(E + "CellPolynomial.cpp", "{ 0.02494, 0.99731, 0.0375088, 10.8988,", "{ 0.02494, 0.99731, 0.0385088, 10.8988,",
      "the cell's -15 dB row: k2"),
    M(E + "CellPolynomial.cpp", "{ 0.0678, 0.9809, 0.0646101, 13.9404,", "{ 0.0678, 0.9809, 0.0646101, 13.5,",
      "the output stage's -15 dB row: k3"),
    M(E + "CellPolynomial.cpp", "c.k2 = 0.0101757 * p.l1;", "c.k2 = 0.0101757 * p.l2;",
      "the cell's k2 below -21 dB falls with the square of the level"),
    M(E + "core/HissGenerator.h", "s ^= s << 13;", "s ^= s << 12;",
      "the hiss generator's first shift"),
    M(E + "core/HissGenerator.h", "shelfHz = 1500.0, shelfA = 1.7782794100389228;", "shelfHz = 1500.0, shelfA = 1.9952623149688795;",
      "the hiss shelf +12 dB instead of +10 dB"),

    # The input stage.
    M(E + "InputStage.h", "airOnShelfDb = 1.2;", "airOnShelfDb = 1.5;",
      "the Air shelf's gain"),
    M(E + "InputStage.h", "airOffShelfDb = 0.4;", "airOffShelfDb = 0.6;",
      "the shelf's gain with Air off"),
    M(E + "InputStage.h", "shelfHz = 3500.0;", "shelfHz = 3000.0;",
      "the shelf at 3 kHz"),
    M(E + "InputStage.cpp", "inverseSlopeMinusOne = 0.11111111111111116;", "inverseSlopeMinusOne = 0.0;",
      "the shelf's slope 1 instead of 0.9"),
    M(E + "InputStage.h", "residueMix = 1.4;", "residueMix = 1.2;",
      "the input stage's residue mix"),
    M(E + "InputStage.h", "envelopeScale = 3.056;", "envelopeScale = 3.5;",
      "the input stage's envelope scale"),
    M(E + "InputStage.h", "shelfFullLevel = 0.006;", "shelfFullLevel = 0.012;",
      "the shelf fully in at twice the level"),
    M(E + "InputStage.h", "driveSlope = 80.0, driveLimit = 4.0;", "driveSlope = 80.0, driveLimit = 3.0;",
      "the saturator's drive limit"),
    M(E + "InputStage.h", "residueHighPassHz = 4000.0;", "residueHighPassHz = 3000.0;",
      "the residue high-passed at 3 kHz"),
    M(E + "InputStage.cpp", "const Wide fade = m * m * (3.0 - 2.0 * m);", "const Wide fade = m;",
      "the shelf fades in linearly"),

    # The Heft stage.
    M(E + "HeftStage.h", "dynamicDepthDb = 0.3;", "dynamicDepthDb = 0.4;",
      "Heft's dynamic depth"),
    M(E + "HeftStage.h", "bandThresholdDb = -33.0;", "bandThresholdDb = -30.0;",
      "Heft's band threshold"),
    M(E + "HeftStage.h", "heftPeakDb = 1.7;", "heftPeakDb = 1.8;",
      "the Heft peak +1.8 dB"),
    M(E + "HeftStage.h", "dcBlockerHz = 8.0;", "dcBlockerHz = 16.0;",
      "the residue's DC blocker at 16 Hz"),
    M(E + "HeftStage.h", "saturatorBias = 0.15;", "saturatorBias = 0.2;",
      "the saturator's bias"),
    M(E + "HeftStage.cpp", "(1.0 - 0.5 * f * f * f) * blockedResidue", "(1.0 - 0.5 * f * f) * blockedResidue",
      "the harmonics fall with the square of the band level"),
    M(E + "HeftStage.cpp", "y + (1.0 - 0.5 * f * f * f) * blockedResidue", "y - (1.0 - 0.5 * f * f * f) * blockedResidue",
      "the harmonics' polarity inverted"),

    # Metering and gain match.
    M(E + "LevelMetering.h", "vuHeadroomDb = 3.0, vuSourceCeilingDb = 12.0;", "vuHeadroomDb = 3.0, vuSourceCeilingDb = 6.0;",
      "the VU source's ceiling"),
    M(E + "LevelMetering.h", "peakFallSeconds = 2.0;", "peakFallSeconds = 1.5;",
      "the PEAK fall"),
    M(E + "LevelMetering.cpp", "return side.mono.load (std::memory_order_relaxed) ? values[0] : (values[0] + values[1]) / 2.0f;",
      "return side.mono.load (std::memory_order_relaxed) ? values[0] : std::max (values[0], values[1]);",
      "the RMS reading the louder channel instead of the mean"),
    M(E + "GainMatch.h", "offsetLimitDb = 60.0;", "offsetLimitDb = 50.0;",
      "gain match's limit"),
    M(E + "GainMatch.h", "gainRampSeconds = 0.5;", "gainRampSeconds = 0.25;",
      "the match gain ramps in 0.25 s"),

    # The primitives.
    M(E + "dsp/Biquad.h", "const double a0 = (A + 1.0) - (A - 1.0) * cw + beta;", "const double a0 = (A + 1.0) + (A - 1.0) * cw + beta;",
      "the high shelf's a0 takes the low shelf's sign"),
    M(E + "dsp/GainRamp.h", "data[k] *= from + k * step;", "data[k] *= from + (k + 1) * step;",
      "a trim's ramp one sample ahead"),
    M(E + "dsp/MixStage.h", "mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);",
      "mixer.setMixingRule (juce::dsp::DryWetMixingRule::balanced);",
      "the dry blend's rule balanced instead of linear"),
    M(E + "dsp/AlignmentDelay.h", "const int readStart = (writeIndex - delay + capacity) % capacity;",
      "const int readStart = (writeIndex - delay + capacity + 1) % capacity;",
      "the alignment delay one sample short"),

    # The shortcuts of the CPU work: each must still give what the long way gives.
    M(E + "dsp/HalfBandFirOversampler.cpp", "aligned[k] = simd::load<V> (older + group + width * k);",
      "aligned[k] = simd::load<V> (older + group + width * k + 1);",
      "the AVX-512 FIR's older samples one ahead"),
    M(E + "dsp/Biquad.h", "t.s1FromX0 = d2 - c.a1 * d1;", "t.s1FromX0 = d2;",
      "the two-step biquad's state misses a term"),
    M(E + "HeftStage.cpp", "steady = amplitude[2 * i] == steadyExponent[0] && amplitude[2 * i + 1] == steadyExponent[1];",
      "steady = amplitude[2 * i] == steadyExponent[0] || amplitude[2 * i + 1] == steadyExponent[1];",
      "Heft keeps its coefficients while only one channel's exponent holds"),
    M(E + "dsp/MixStage.h", "if (proportion == 1.0 && samplesSinceChange >= rampSamples)", "if (proportion == 1.0)",
      "the dry blend skips the mixer's last ramp to all wet"),
    M(E + "SubProcessor.cpp", "const bool fading = bypassFade.getCurrent() != 0.0 || bypassFade.isRamping();",
      "const bool fading = bypassFade.getCurrent() != 0.0;",
      "the bypass fade's first block has no delayed input"),

    # The processor.
    M(P + "PluginProcessor.h", "ioMeterMode = mode == 2 ? 2 : 1;", "ioMeterMode = mode;",
      "the meter mode's clamp removed"),
    M(P + "PluginProcessor.h", "vuSpeed = juce::jlimit (-100, 100, speed);", "vuSpeed = speed;",
      "the VU speed's clamp removed"),
    M(E + "ParameterTable.h", "onOff,               hostBypass, perBlock)", "onOff,               setting,    perBlock)",
      "Bypass marks the preset modified"),
    M(E + "ParameterTable.h", "\"Trim In\",       range (-24.0f,", "\"Trim In\",       range (-30.0f,",
      "Trim In's minimum"),
    M(E + "ParameterTable.h", "\"Vth\",           range (-25.0f, 10.0f, 5.0f)", "\"Vth\",           range (-25.0f, 10.0f, 2.5f)",
      "Vth in 2.5 dB steps"),
    M(P + "PluginProcessor.cpp", "return layouts.getMainInputChannelSet() == mainOut;", "return true;",
      "mono in with stereo out accepted"),
    M(P + "PluginState.cpp", "vuSpeed = (speed >= -100 && speed <= 100) ? speed : 0;", "vuSpeed = (speed >= -100) ? speed : 0;",
      "a restored VU speed above 100 kept"),
    M(E + "ParameterTable.h", "blank,               action,     perBlock)", "blank,               setting,    perBlock)",
      "Dump Info reaches the engine and marks the preset modified"),
    M(P + "ParameterTexts.cpp", "{ \"75\", \"150\", \"350\", \"750\", \"2000\", \"6000\" }",
      "{ \"75\", \"150\", \"300\", \"750\", \"2000\", \"6000\" }",
      "the third Pro Win step reads 300"),
    M(P + "ParameterTexts.cpp", "{ \"OS :Off\", \"OS :1\", \"OS :2\", \"OS :3\" }, true)", "{ \"OS :Off\", \"OS :1\", \"OS :2\", \"OS :3\" }, false)",
      "OS texts truncate instead of rounding"),
    M(P + "ParameterTexts.cpp", "if (value > -0.00001f && value < 0.000001f)", "if (value > -0.0001f && value < 0.000001f)",
      "near-zero cleaning ten times wider below zero"),
    M(P + "GainReductionReporting.cpp", "constexpr float maximumReportedDb = 35.0f;", "constexpr float maximumReportedDb = 30.0f;",
      "the host's reduction limited to 30 dB"),
    M(P + "GainReductionReporting.cpp", "std::pow (juce::jmin (g / maximumReportedDb, 1.0f), 0.43f)", "std::pow (juce::jmin (g / maximumReportedDb, 1.0f), 0.5f)",
      "the non-VST3 reduction curve's exponent"),
    M(P + "GainReductionReporting.cpp", "if (engine->copies().get (Param::bypass) > 0.5f)", "if (engine->copies().get (Param::bypass) > 1.5f)",
      "bypass still reports a reduction"),
]
# fmt: on


class Interrupted(Exception):
    pass


def run(cmd, cwd=None, env=None, timeout=None):
    return subprocess.run(cmd, cwd=cwd, env=env, timeout=timeout, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def tracked_files(repo):
    out = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=repo, check=True,
                         stdout=subprocess.PIPE).stdout
    return [f for f in out.decode().split("\0") if f and (repo / f).is_file()]


def sync_sources(repo, copy):
    """The working tree's files into the copy; unchanged files keep their times, so builds stay incremental."""
    files = tracked_files(repo)
    wanted = set(files)
    for f in files:
        src, dst = repo / f, copy / f
        if dst.is_file() and dst.read_bytes() == src.read_bytes():
            continue
        dst.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(src, dst)  # a new time: ninja rebuilds what depends on it
        shutil.copymode(src, dst)
    for dst in copy.rglob("*"):
        if dst.is_file() and str(dst.relative_to(copy)) not in wanted:
            dst.unlink()


class Build:
    def __init__(self, name, source, directory, options, target, binary, jobs):
        self.name, self.source, self.directory, self.options = name, source, directory, options
        self.target, self.binary, self.jobs = target, directory / binary, jobs
        self.baseline_seconds = None

    def configure(self):
        if not (self.directory / "build.ninja").exists():
            r = run(["cmake", "-S", str(self.source), "-B", str(self.directory), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"]
                    + self.options)
            if r.returncode != 0:
                sys.exit(f"mutants: configuring {self.name} failed:\n{r.stdout[-4000:]}")

    def build(self):
        return run(["ninja", "-C", str(self.directory), "-j", str(self.jobs), self.target])

    def test(self, timeout):
        """True when every shard passes; stops the others at the first failing shard."""
        shards = []
        for index in range(self.jobs):
            env = dict(os.environ, GTEST_TOTAL_SHARDS=str(self.jobs), GTEST_SHARD_INDEX=str(index))
            shards.append(subprocess.Popen([str(self.binary), "--gtest_fail_fast", "--gtest_brief=1"], env=env,
                                           cwd=self.directory, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                           start_new_session=True))
        deadline = time.monotonic() + timeout
        passed = True
        try:
            while any(s.poll() is None for s in shards):
                if any(s.returncode not in (None, 0) for s in shards) or time.monotonic() > deadline:
                    passed = False  # a failure, or a hang
                    break
                time.sleep(0.05)
            passed = passed and all(s.returncode == 0 for s in shards)
        finally:
            for s in shards:
                if s.poll() is None:
                    os.killpg(s.pid, signal.SIGKILL)
                    s.wait()
        return passed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--jobs", type=int, default=3, help="build jobs and test shards (default 3)")
    parser.add_argument("--only", action="append", default=[], help="run only mutants whose description, text or path contains this")
    parser.add_argument("--list", action="store_true", help="list the mutants and check that each is current")
    parser.add_argument("--dir", default="build-mutants", help="the folder of the copy and its builds")
    args = parser.parse_args()

    repo = Path(__file__).resolve().parent.parent
    stale = []
    for m in MUTANTS:
        count = (repo / m.path).read_text().count(m.find) if (repo / m.path).is_file() else 0
        if count != 1:
            stale.append((m, count))

    if args.list:
        for i, m in enumerate(MUTANTS, 1):
            print(f"{i:3d} {m.path}: {m.what}" + (f" [equivalent: {m.equivalent}]" if m.equivalent else ""))
        for m, count in stale:
            print(f"STALE {m.path}: {m.what} (its text occurs {count} times)")
        return 1 if stale else 0

    selected = [m for m in MUTANTS if not args.only or any(o in m.what or o in m.find or o in m.path for o in args.only)]
    root = (repo / args.dir).resolve()
    copy = root / "source"
    copy.mkdir(parents=True, exist_ok=True)
    sync_sources(repo, copy)

    builds = {
        "engine": Build("the engine-only build", copy, root / "engine", ["-DT318_ENGINE_ONLY=ON"], "t318_engine_tests",
                        "tests/engine-only/t318_engine_tests", args.jobs),
        "processor": Build("the full build", copy, root / "full", ["-DT318_BUILD_BENCH=OFF"], "t318_tests", "tests/t318_tests",
                           args.jobs),
    }

    def builds_for(m):
        """The builds whose tests cover the mutant's file, fastest first."""
        return [builds["processor"]] if m.path.startswith(P) else [builds["engine"], builds["processor"]]

    def on_signal(signum, frame):
        raise Interrupted()

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)

    started = time.monotonic()
    results = []
    current = None  # (path, original text) while a mutant is applied to the copy
    try:
        for b in [b for b in builds.values() if any(b in builds_for(m) for m in selected)]:
            b.configure()
            print(f"mutants: building {b.name} without a mutant", flush=True)
            r = b.build()
            if r.returncode != 0:
                sys.exit(f"mutants: {b.name} does not build without a mutant:\n{r.stdout[-4000:]}")
            t0 = time.monotonic()
            if not b.test(timeout=3600):
                sys.exit(f"mutants: {b.binary.name} fails without a mutant; fix the tests first")
            b.baseline_seconds = time.monotonic() - t0
            print(f"mutants: {b.binary.name} passes without a mutant in {b.baseline_seconds:.1f} s", flush=True)

        for i, m in enumerate(selected, 1):
            if any(m is s for s, _ in stale):
                results.append((m, "stale"))
                print(f"[{i}/{len(selected)}] STALE     {m.path}: {m.what} (its text is no longer found once)", flush=True)
                continue
            path = copy / m.path
            original = path.read_text()
            current = (path, original)
            path.write_text(original.replace(m.find, m.replace, 1))
            t0 = time.monotonic()
            killed, detail, by = False, "", ""
            for b in builds_for(m):
                r = b.build()
                if r.returncode != 0:
                    detail = r.stdout[-2000:]
                    break
                if not b.test(timeout=5 * b.baseline_seconds + 60):
                    killed, by = True, b.binary.name
                    break
            if detail:
                outcome = "no build"
            else:
                outcome = ("killed" if not m.equivalent else "KILLED EQUIVALENT") if killed else (
                    "equivalent" if m.equivalent else "SURVIVED")
            path.write_text(original)
            current = None
            results.append((m, outcome))
            print(f"[{i}/{len(selected)}] {outcome:<9} {m.path}: {m.what} ({time.monotonic() - t0:.0f} s"
                  + (f", by {by})" if by else ")"), flush=True)
            if detail:
                print(detail)
    except Interrupted:
        print("mutants: interrupted", flush=True)
        return 130
    finally:
        if current is not None:
            current[0].write_text(current[1])

    count = {k: sum(1 for _, o in results if o == k) for k in ("killed", "equivalent", "SURVIVED", "stale", "no build",
                                                              "KILLED EQUIVALENT")}
    print()
    for m, outcome in results:
        if outcome in ("SURVIVED", "stale", "no build", "KILLED EQUIVALENT"):
            print(f"{outcome}: {m.path}: {m.what}\n    replaces: {m.find}\n    with:     {m.replace}")
    for m, outcome in results:
        if outcome == "equivalent":
            print(f"equivalent: {m.path}: {m.what}: {m.equivalent}")
    minutes = (time.monotonic() - started) / 60.0
    print(f"\nmutants: {len(results)} run, {count['killed']} killed, {count['equivalent']} equivalent, "
          f"{count['SURVIVED']} survived, {count['stale']} stale, {count['no build']} not building, "
          f"{count['KILLED EQUIVALENT']} listed as equivalent but killed ({minutes:.1f} min)")
    bad = count["SURVIVED"] + count["stale"] + count["no build"] + count["KILLED EQUIVALENT"]
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
