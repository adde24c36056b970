#pragma once

// The whole editor of a real processor as a window of its own, and audio played through the processor
// on a thread paced like a host's.

#include "EditorHarness.h"
#include "editor/PluginEditor.h"
#include "support/PacedAudio.h"
#include "support/Processors.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace editortest
{
/** A prepared processor with its editor open as a window of its own, its top left at the screen's origin. */
struct OpenEditor
{
    explicit OpenEditor (int channels = 2, std::function<void (t318::PluginProcessor&)> beforeOpening = {})
        : processor (support::prepared (44100.0, 441, channels, channels))
    {
        if (beforeOpening)
            beforeOpening (*processor);
        parkPointer();
        editor.reset (dynamic_cast<t318::PluginEditor*> (processor->createEditorIfNeeded()));
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        showAndWaitForFirstPaint (*editor);
        editor->toFront (true);
        support::runPosted();
        waitUntilSettled (*editor); // the raise and the focus handled
        mouse = std::make_unique<Mouse> (*editor);
    }

    ~OpenEditor() { close(); }

    void close()
    {
        if (editor == nullptr)
            return;
        mouse.reset();
        editor->removeFromDesktop();
        editor.reset();
    }

    float plain (const juce::String& id) const
    {
        auto* p = processor->getTreeState().getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    void set (const juce::String& id, float value) { support::set (*processor, id, value); }

    juce::Component& control (const juce::String& name)
    {
        auto* c = editor->getPanel().findControl (name);
        EXPECT_NE (c, nullptr) << name;
        return *c;
    }

    juce::Point<float> centreOf (juce::Component& c) { return mouse->at (c, c.getLocalBounds().getCentre().toFloat()); }

    /** Presses keys on the focused component as the X11 layer does. */
    void key (const juce::KeyPress& k) { editor->getPeer()->handleKeyPress (k); }

    /** Opens the settings menu with a click and picks the item n steps down with the keyboard. */
    void chooseMenuItem (int stepsDown) { chooseMenuPath ({ stepsDown }); }

    /** Opens the settings menu with a click and walks it with the keyboard: item n of the menu (1 = the
        first), then item n of each submenu opened with the right arrow. */
    void chooseMenuPath (std::initializer_list<int> items)
    {
        auto& desktop = juce::Desktop::getInstance();
        // The button lets go 300 ms after a click; a hand waits for it before clicking again.
        pumpUntil ([this] { return ! editor->getSettingsButton().getToggleState(); }, 1000);
        int windowsBefore = desktop.getNumComponents();
        mouse->click (centreOf (editor->getSettingsButton()));
        std::vector<juce::Component::SafePointer<juce::Component>> menus;
        int level = 0;
        for (auto item : items)
        {
            ASSERT_GE (pumpUntil ([&] { return desktop.getNumComponents() > windowsBefore; }), 0.0) << "no menu opened at level " << level;
            auto* menu = desktop.getComponent (desktop.getNumComponents() - 1);
            menus.emplace_back (menu);
            // A submenu opens with its first item highlighted.
            for (int i = level == 0 ? 0 : 1; i < item; ++i)
                menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
            windowsBefore = desktop.getNumComponents();
            const bool last = ++level == (int) items.size();
            menu->getPeer()->handleKeyPress (juce::KeyPress (last ? juce::KeyPress::returnKey : juce::KeyPress::rightKey));
        }
        // The chosen item's callback runs when the menus have closed.
        EXPECT_GE (pumpUntil ([&] { return std::all_of (menus.begin(), menus.end(), [] (auto& m) { return m == nullptr; }); }), 0.0)
            << "the menu stayed open";
    }

    std::unique_ptr<t318::PluginProcessor> processor;
    std::unique_ptr<t318::PluginEditor> editor;
    std::unique_ptr<Mouse> mouse;
};

/** A 1 kHz sine through the processor on a thread paced like a host's audio thread: steady, or beating
    twice a second like music, so that the meters keep moving. */
struct AudioThread : support::PacedAudio
{
    AudioThread (t318::PluginProcessor& p, float peakDbfs, bool beating = false)
        : PacedAudio (p, 441, everyChannel (2, [amplitude = juce::Decibels::decibelsToGain (peakDbfs), beating] (juce::int64 n) {
                          const auto beat = beating ? std::exp (-6.0 * std::fmod ((double) n / 44100.0, 0.5)) : 1.0;
                          return amplitude * (float) (beat * std::sin (0.1424758 * (double) n));
                      }))
    {
    }
};
} // namespace editortest
