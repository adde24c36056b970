// The Standalone app: JUCE's plug-in window and player, with what a Linux app is expected to do:
// the sidechain bus gets its own inputs, SIGTERM and SIGINT quit as the close button does, and a
// missing audio device is said, not silent.
#include "processor/PropertiesStore.h"
#include "standalone/QuitSignals.h"

#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>
#include <juce_audio_plugin_client/utility/juce_IncludeSystemHeaders.h>
#include <juce_core/system/juce_TargetPlatform.h>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <iostream>

namespace t318::standalone
{
class StandaloneApp final : public juce::JUCEApplication,
                            private juce::Timer
{
public:
    StandaloneApp()
    {
        // JUCE's own Standalone settings file, so settings saved by earlier versions stay.
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.folderName = "~/.config";
        // JUCE reads this file with its own parser, which recurses once per level and takes time that grows
        // with the square of an attribute's entities: one it could not read safely or quickly (damaged,
        // hostile, past 1 MiB where a real one holds a few kilobytes) is set aside first, and the app starts
        // as on a fresh machine.
        PropertiesStore (options.getDefaultFile(), "Settings", "app's settings file", 1024 * 1024).read();
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        QuitSignals::install();
        startTimer (signalPollMs);

        // Main stereo in plus the stereo key: the device (a JACK client too) opens four inputs.
        juce::Array<juce::StandalonePluginHolder::PluginInOuts> channels;
        channels.add ({ 4, 2 });
        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(), juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings(), false, juce::String(), nullptr, channels);
        mainWindow->setVisible (true);

        if (mainWindow->getDeviceManager().getCurrentAudioDevice() == nullptr)
            tellNoAudioDevice();
    }

    void shutdown() override
    {
        stopTimer();
        mainWindow = nullptr; // closes the audio device (and the JACK client), saving its setup
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        else
            quit();
    }

private:
    static constexpr int signalPollMs = 50;

    void timerCallback() override
    {
        if (QuitSignals::takeRequest())
            systemRequestedQuit();
    }

    void tellNoAudioDevice()
    {
        const juce::String title ("No audio device");
        const juce::String message ("T318 Sable Arc could not open an audio device, so it processes no sound. "
                                    "Start JACK (or PipeWire) or free the sound card, then choose a device under "
                                    "Options > Audio/MIDI Settings.");
        std::cerr << "T318 Sable Arc: " << message << std::endl;
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "OK", mainWindow.get());
    }

    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};
} // namespace t318::standalone

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new t318::standalone::StandaloneApp(); }
