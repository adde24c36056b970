#pragma once

#include "editor/ControlMenu.h"
#include "editor/PanelLayout.h"
#include "editor/browser/MPresetManager.h"
#include "editor/controls/FocusMark.h"
#include "editor/controls/KnobReadOut.h"
#include "editor/controls/MShiftCounterLink.h"
#include "editor/controls/MSlider.h"
#include "editor/controls/MToggleButton.h"
#include "editor/controls/MatchFieldLabel.h"
#include "editor/controls/SliderGestures.h"
#include "editor/looks/Artwork.h"
#include "editor/looks/ButtonLAF.h"
#include "editor/looks/SliderLAF.h"
#include "editor/meters/GRMeter.h"
#include "editor/meters/IOMeter.h"
#include "presets/PresetExtras.h"
#include "processor/EditorFace.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace t318
{
/** The image panel that fills the editor: every control bound to its parameter, the meters, the preset
    bar and the panel's small interactions (scale values, captions, in/out switch, A/B, Match commit,
    meter face, labels setting). */
class PluginGUI : public juce::Component,
                  public juce::FocusChangeListener,
                  public juce::Button::Listener,
                  public juce::Slider::Listener,
                  public juce::MultiTimer
{
public:
    enum TimerId
    {
        controlsTimer = 0, /**< 100 ms: state-change notice, mix lock, visibilities */
        syncTimer = 1,     /**< 500 ms: meter face, VU speed, labels */
        matchTimer = 7     /**< 30 ms: gain-match read-outs */
    };

    /** A knob or switch with its look, its value read-out and its keys and clicks. */
    struct Knob
    {
        Knob (int type, int mode, const Artwork& art, const juce::String& name);
        ~Knob();
        LAFs::SliderLAF look;
        MSlider slider;
        KnobReadOut readOut { slider, look };
        SliderGestures gestures { slider, look };
    };

    /** A toggle button with its look. */
    struct Switch
    {
        Switch (int type, int mode, const Artwork& art, const juce::String& name);
        ~Switch();
        LAFs::ButtonLAF look;
        MToggleButton button;
    };

    /** An invisible button on a printed value or caption. */
    struct ClickArea : juce::Button
    {
        ClickArea (const juce::String& name, float valueToSet) : juce::Button (name), value (valueToSet) {}
        void paintButton (juce::Graphics&, bool, bool) override {}
        void mouseDown (const juce::MouseEvent& e) override
        {
            if (! contextClick.takePress (e))
                Button::mouseDown (e);
        }
        void mouseDrag (const juce::MouseEvent& e) override
        {
            if (! contextClick.isMenuGesture())
                Button::mouseDrag (e);
        }
        void mouseUp (const juce::MouseEvent& e) override
        {
            if (! contextClick.takeRelease())
                Button::mouseUp (e);
        }
        ContextClick contextClick;
        float value;
        juce::Slider* knob = nullptr;
        juce::Rectangle<float> designBounds;
    };

    explicit PluginGUI (EditorFace& face);
    ~PluginGUI() override;

    /** The preset bar and browser take the preset region, above every control, since the open browser
        covers them. The editor owns it beside this panel. */
    void setPresetBrowser (presets::MPresetManager& browser);

    /** Applies the processor's meter face and VU speed and the labels setting (after a preset load, the labels
        menu and every 500 ms). */
    void syncState();

    /** The control named after a parameter ID, for tests and the host's lookups. */
    juce::Component* findControl (const juce::String& name) const;
    /** The value read-out of the knob named after a parameter ID; nullptr for other controls. */
    KnobReadOut* findReadOut (const juce::String& name);
    IOMeter& getIOMeter() noexcept { return ioMeter; }
    GRMeter& getGRMeter() noexcept { return grMeter; }
    MToggleButton& getInOutSwitch() noexcept { return inOut.button; }
    bool isMono() const noexcept { return mono; }
    /** The gain-match display's two read-outs, in the panel's pixels. */
    juce::Rectangle<int> getGainMatchDisplayBounds() const { return matchOffsetLabel.getBounds().getUnion (matchLevelLabel.getBounds()); }
    MatchFieldLabel& getMatchOffsetLabel() noexcept { return matchOffsetLabel; }
    bool areReadOutsOn() const;
    const std::vector<std::unique_ptr<ClickArea>>& getScaleButtons() const noexcept { return scaleButtons; }
    ControlMenu& getControlMenu() noexcept { return controlMenu; }
    FocusMark& getFocusMark() noexcept { return focusMark; }

    /** The editor reports how the user works it: the focus mark shows after keys, and goes with a click. */
    void noteKeyboardUse();
    void noteMouseUse();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback (int timerId) override;
    void globalFocusChanged (juce::Component* focusedComponent) override;

private:
    /** A knob's named place: its bounds on the design canvas; a large knob's art (its centre), a small knob's
        image placement, or neither (the sidechain trimmer and the switches of the top row); its read-out's place. */
    struct KnobPlace
    {
        Knob PluginGUI::*knob;
        layout::Box bounds;
        const layout::KnobArt* art;
        const layout::SmallKnobPlacement* image;
        const layout::Box* readOut;
    };
    struct SwitchPlace
    {
        Switch PluginGUI::*control;
        layout::Box bounds;
    };
    static const std::vector<KnobPlace>& knobPlaces();
    static const std::vector<SwitchPlace>& switchPlaces();

    void attachToParameters();
    void addChildrenFromTheBack();
    void followFocus();
    /** The focus ring of a control on the design canvas, and whether it is round. */
    std::pair<juce::Rectangle<float>, bool> focusRingFor (const juce::Component& control) const;
    template <size_t N>
    void addScale (Knob& knob, const std::array<layout::ScaleMark, N>& marks);
    juce::Rectangle<int> scaledBounds (juce::Rectangle<float> designBounds) const;
    void place (juce::Component&, juce::Rectangle<float> designBounds);
    void setDrawnShapes();
    void setUpContextMenus();
    juce::Rectangle<int> entryAreaFor (juce::Component& control) const;
    void placeKnob (Knob&, juce::Rectangle<float> designBounds, float imageWidth = 0.0f, float anchor = 0.0f);
    void renderBackground();
    void switchMeterFace (int panelMode);
    void showReadOuts (bool on);
    void commitMatch();
    void followMixLock();
    void setupFocusOrder();

    EditorFace& face;
    juce::AudioProcessorValueTreeState& parameters;
    Artwork artwork;

    presets::MPresetManager* presetBrowser = nullptr;

    Switch bypass, polarity, sidechainKey, abSlot, abCopy, air, match, gainMatchMode;
    Switch normHeft, normCaption, heftCaption, sidechainMode, stockDrive, stockCaption, driveCaption, inOut, infoDump;
    MatchFieldLabel matchOffsetLabel, matchLevelLabel;
    Knob oversampling, hiss, release, output, programWindow, ratio, threshold, vuSpeed, sidechainHighPass, mix, link, driveAmount, trimIn,
        trimOut;
    std::vector<std::unique_ptr<ClickArea>> scaleButtons;
    std::vector<std::unique_ptr<ClickArea>> captions;

    /** The needle meter's whole face as printed: it takes the hover (the meter's help text) and the click that
        switches faces, for the meter, which draws over part of it and takes no mouse itself. */
    juce::Component meterFace;
    IOMeter ioMeter;
    GRMeter grMeter;

    ControlMenu controlMenu;
    FocusMark focusMark;
    MShiftCounterLink shiftLinks;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::unique_ptr<juce::ParameterAttachment> inOutAttachment;

    juce::Image backgroundMain, backgroundMono, peakFace, renderedBackground;
    int panelMeterMode = 0; /**< 0 VU, 2 PEAK */
    juce::int64 lastMeterClickTime = 0;
    bool mono = false;
    bool matchPressed = false, matchOnAtPress = false;
    presets::DefaultPresetValue labelsSetting;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginGUI)
};
} // namespace t318
