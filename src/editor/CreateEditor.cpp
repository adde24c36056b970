// The processor's one reference to its editor lives on the editor's side, so the processor's own files
// never include the editor.
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

juce::AudioProcessorEditor* t318::PluginProcessor::createEditor() { return new PluginEditor (*this); }
