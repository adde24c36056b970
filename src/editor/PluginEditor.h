#pragma once

#include "editor/PluginGUI.h"
#include "editor/VersionWindowGui.h"
#include "editor/WindowSizing.h"
#include "editor/looks/AlertLookAndFeel.h"
#include "editor/looks/ButtonLAF.h"
#include "editor/looks/PopupMenuLookAndFeel.h"
#include "editor/browser/MPresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace t318
{
class PluginProcessor;

/** The plug-in window: a fixed-aspect, display-limited shell around the control panel, with the help bar,
    the settings menu and the about box. */
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::Button::Listener,
                     public juce::Slider::Listener,
                     public juce::MultiTimer
{
public:
    enum TimerId
    {
        helpTimer = 0 /**< 100 ms: about box, tooltip switch, help bar */
    };

    /** Settings menu item IDs. */
    enum MenuItem
    {
        aboutItem = 1,
        quickGuidesItem,
        labelsItem,
        tooltipItem,
        presetFolderItem,
        defaultSizeItem,
        firstManualItem = 100 /**< + language x 2 + (0 dark, 1 print) */
    };

    explicit PluginEditor (PluginProcessor&);
    ~PluginEditor() override;

    /** The preset browser calls this after it loaded a preset: the state takes the current window size (a
        preset never resizes the window) and the panel shows the loaded values. */
    void presetLoaded();

    PluginGUI& getPanel() noexcept { return panel; }
    presets::MPresetManager& getPresetBrowser() noexcept { return presetBrowser; }
    VersionWindowGui& getAboutBox() noexcept { return aboutBox; }
    juce::Button& getSettingsButton() noexcept { return settingsButton; }
    const juce::String& getHelpText() const noexcept { return helpText; }
    const juce::String& getHoveredName() const noexcept { return hoveredName; }
    bool isAboutRequested() const noexcept { return aboutRequested != 0; }
    juce::Rectangle<float> getHelpArea() const noexcept { return helpArea; }
    juce::PopupMenu buildSettingsMenu();
    void handleMenuResult (int result);

    /** The full paths of the user guides: EN, DE, JA, each dark then print. */
    static juce::StringArray manualPaths();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void moved() override;
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    int getControlParameterIndex (juce::Component&) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int timerId) override;

private:
    void restoreSize();
    void applyLimitsFromDisplay();
    void trackHelp();
    void toggleTooltips();
    void openAbout();
    void toggleLabels();
    void setDefaultSize();
    void storeWindowSize();
    void openFileOrWarn (const juce::File&);
    void open (const juce::String& fileOrUrl);
    void showMissingFileDialog();

    AlertLookAndFeel alertLook; // before every component that inherits it
    EditorFace& face;
    juce::String hoveredName, helpText;
    int tooltipSnapshot = -1;
    juce::Rectangle<float> helpArea;
    juce::Typeface::Ptr helpTypeface;
    LAFs::ButtonLAF settingsLook;
    juce::ToggleButton settingsButton;
    PluginGUI panel;
    presets::MPresetManager presetBrowser;
    windowSizing::FittingConstrainer sizeConstrainer;
    const juce::Displays::Display* recordedDisplay = nullptr;
    juce::Rectangle<int> recordedDisplayArea;
    bool sizeRestored = false; /**< from then on every resize is stored */
    juce::Image aboutSnapshot;
    const juce::Colour veilColour { 0xff232323 };
    VersionWindowGui aboutBox;
    // The constructor leaves the about box hidden and the panel shown: that is applied from the start, so a
    // click in the help band counts before the first timer tick.
    int aboutRequested = 0, aboutApplied = 0;
    PopupMenuLookAndFeel menuLook;
    juce::int64 lastBandClickTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
} // namespace t318
