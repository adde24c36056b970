/*
 * Runs the plug-in's window: it fits the size to the display, draws the help bar over the panel,
 * opens the settings menu and carries out the choice. A 100 ms timer brings the about box's
 * applied state in line with the requested one, notices a changed tooltip switch and looks up the
 * help text for the control under the pointer. Presses and keys from the child components pass
 * through here as well. Window size, label setting and version go into the stored state through
 * the EditorFace; labels and the default size are also written into preset files. The size has to
 * settle during construction before it may be stored.
 */
#include "editor/PluginEditor.h"

#include "editor/DesktopOpener.h"
#include "editor/PanelLayout.h"
#include "editor/WindowSizing.h"
#include "editor/looks/Artwork.h"
#include "editor/looks/Typefaces.h"
#include "presets/PresetExtras.h"
#include "presets/PresetLibrary.h"
#include "processor/Locations.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "processor/UserSettings.h"

namespace t318
{
namespace
{
namespace b = layout::bounds;

const char* const languages[] { "EN", "DE", "JA" };

// Maps a box from the 765 x 562 design canvas to a window of w x h. In a 1530 x 1124 window the
// settings box (730.5, 2, 31, 19) becomes (1461, 4, 62, 38). Each axis has its own factor, so the
// result still fits when the window is not exactly in proportion.
juce::Rectangle<float> scaled (const layout::Box& box, float w, float h)
{
    return { box.x * w / layout::canvasWidth, box.y * h / layout::canvasHeight, box.w * w / layout::canvasWidth,
             box.h * h / layout::canvasHeight };
}

// A stored "-1" reads as 0, and so does text that holds no number, so the sizing code has just one
// value for "nothing stored".
int storedInt (EditorFace& face, const juce::String& id)
{
    const auto text = face.getStoredValue (id);
    return text == "-1" ? 0 : text.getIntValue();
}

// Says nothing when no file failed. Otherwise one box gives the count and the first path as an
// example, so a folder full of write-protected presets does not fill the screen.
void tellAboutFailures (const presets::ExtraWriteResult& result, const juce::String& what, juce::Component& owner)
{
    if (result.failed.isEmpty())
        return;
    const auto n = result.failed.size();
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, what,
                                            juce::String (n) + (n == 1 ? " preset file" : " preset files")
                                                + " could not be updated (unreadable or write-protected), for example:\n"
                                                + result.failed.getFirst().getFullPathName(),
                                            {}, &owner);
}
} // namespace

PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      face (p.getEditorFace()),
      settingsLook (18, LAFs::ButtonLAF::momentary, [] (int type) { return Artwork().buttonStrip (type); }),
      panel (p.getEditorFace()),
      presetBrowser (p)
{
    menuLook.setItemFontHeight (PopupMenuLookAndFeel::startFontHeight);
    setName ("Main editor");

    Typefaces::installAsDefaultSans (juce::LookAndFeel::getDefaultLookAndFeel());
    Typefaces::installAsDefaultSans (getLookAndFeel());
    Typefaces::installAsDefaultSans (menuLook);
    Typefaces::installAsDefaultSans (alertLook);
    setLookAndFeel (&alertLook);

    addAndMakeVisible (panel);
    presetBrowser.onPresetLoaded = [this] { presetLoaded(); };
    panel.setPresetBrowser (presetBrowser);

    setConstrainer (&sizeConstrainer);
    setResizable (true, true);
    // The order matters from here to sizeRestored. The limits need a size and position to find the
    // display, and the one-pixel change makes the last restoreSize() a real size change, so
    // resized() lays out again. While sizeRestored is false, resized() stores nothing; otherwise
    // the enlarged size would be stored and then read back as the wanted one.
    restoreSize();
    applyLimitsFromDisplay();
    setSize (getWidth() + 1, getHeight() + 1);
    restoreSize();
    sizeRestored = true;

    settingsButton.setLookAndFeel (&settingsLook);
    settingsButton.addListener (this);
    addAndMakeVisible (settingsButton);
    settingsButton.setName (helpKeys::menu);
    settingsButton.setWantsKeyboardFocus (false);
    addChildComponent (aboutBox);

    // Ctrl+Z and the focus order reach the panel's controls through here; every press anywhere in the
    // window comes here too (the about box closes on it, the help band toggles on it).
    setWantsKeyboardFocus (true);
    // With true, presses on nested children are reported as well. A press on the editor itself
    // arrives twice, once as its own event and once through this listener, which mouseDown()
    // allows for.
    addMouseListener (this, true);
    panel.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    startTimer (helpTimer, 100);

    // The processor keeps the version the state was saved with (for the about box); the state now names ours.
    face.setStoredValue (ids::version, PluginProcessor::versionString);

    helpTypeface = Typefaces::condensed();
    if (tooltipSnapshot != UserSettings::tooltipsOn.load())
        repaint (helpArea.getSmallestIntegerContainer());
}

PluginEditor::~PluginEditor()
{
    // JUCE components keep plain pointers to their look-and-feel, so the pointers are cleared
    // further down before the members they refer to are destroyed. The timer stops first, so no
    // tick reaches a half-closed editor.
    removeMouseListener (this);
    stopTimer (helpTimer);
    storeWindowSize();
    settingsButton.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void PluginEditor::storeWindowSize()
{
    face.setStoredValue (ids::windowWidth, getWidth());
    face.setStoredValue (ids::windowHeight, getHeight());
}

//==============================================================================
void PluginEditor::restoreSize()
{
    // Without a display to measure against, the stored size is used as it is; with one, it is
    // fitted to the display's user area, which leaves out taskbars and docks.
    auto size = windowSizing::storedSize (storedInt (face, ids::windowWidth), storedInt (face, ids::windowHeight));
    if (const auto* display = windowSizing::displayFor (getScreenBounds()))
        size = windowSizing::fitToDisplay (size, display->userArea);
    setSize (size.x, size.y);
    sizeConstrainer.setFixedAspectRatio (windowSizing::aspectRatio);
}

void PluginEditor::applyLimitsFromDisplay()
{
    const auto* display = windowSizing::displayFor (getScreenBounds());
    // With no display found, the previous limits and the recorded display stay in force.
    if (display == nullptr)
        return;
    recordedDisplay = display;
    recordedDisplayArea = display->userArea;
    const auto limits = windowSizing::limitsFor (display->userArea);
    sizeConstrainer.setSizeLimits (limits.minimum.x, limits.minimum.y, limits.maximum.x, limits.maximum.y);
    sizeConstrainer.setFixedAspectRatio (windowSizing::aspectRatio);
}

void PluginEditor::moved()
{
    const auto* display = windowSizing::displayFor (getScreenBounds());
    // The pointer tells one display from another; the area catches a change on the same display,
    // such as a taskbar appearing. Comparing both keeps the limits from being recomputed at every
    // step of a drag.
    if (display != nullptr && (display != recordedDisplay || display->userArea != recordedDisplayArea))
        applyLimitsFromDisplay();
}

void PluginEditor::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    panel.setBounds (getLocalBounds());
    // In a landscape window the about box takes the middle half in both directions: at 765 x 562
    // that is (191.25, 140.5, 382.5, 281) before rounding. In a square or upright window it takes
    // the full width and half the height.
    aboutBox.setBounds (
        (h < w ? juce::Rectangle<float> (0.25f * w, 0.25f * h, 0.5f * w, 0.5f * h) : juce::Rectangle<float> (0.0f, 0.25f * h, w, 0.5f * h))
            .toNearestInt());
    settingsButton.setBounds (scaled (b::settings, w, h).toNearestInt());
    helpArea = scaled (b::helpBar, w, h);
    // Kept current, not only on close: hosts save the state while the window is open, and the
    // Standalone saves it on quitting before its window closes.
    if (sizeRestored)
        storeWindowSize();
}

int PluginEditor::getControlParameterIndex (juce::Component& c) { return face.getParameterIndex (c.getName()); }

void PluginEditor::presetLoaded()
{
    // Loading a preset does not resize the window. Its present size is stored again, so the stored
    // values match the window whatever sizes the preset carries.
    storeWindowSize();
    panel.syncState();
}

//==============================================================================
void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    // The panel is hidden while the about box is up, so the blurred picture of the window stands
    // in for it, under a thin veil.
    if (aboutRequested != 0 && aboutSnapshot.isValid())
    {
        g.drawImage (aboutSnapshot, getLocalBounds().toFloat());
        g.setColour (veilColour.withAlpha (0.2f));
        g.fillAll();
    }
}

// The panel fills the whole window, so the bar has to be painted after the children or the panel
// would cover it.
void PluginEditor::paintOverChildren (juce::Graphics& g)
{
    if (UserSettings::tooltipsOn.load() == 0 || aboutRequested != 0)
        return;

    const auto& r = helpArea;
    // Two pixels are taken off each side; the lower limit of 0 keeps width and height from going
    // negative in a tiny window.
    const auto bar = juce::Rectangle<float> (r.getX() + 2, r.getY() + 2, juce::jmax (r.getWidth() - 4, 0.0f),
                                             juce::jmax (r.getHeight() - 4, 0.0f));
    const auto corner = 0.003f * (float) getHeight();
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (bar, corner);
    g.setColour (juce::Colour (0xff555555).withAlpha (0.7f));
    g.drawRoundedRectangle (bar, corner, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (helpTypeface != nullptr ? juce::Font (helpTypeface).withHeight (0.5f * r.getHeight()).withHorizontalScale (1.05f)
                                       : juce::Font (14.0f));
    // The text may wrap to two lines and be squeezed to 80 percent of its width before it is cut
    // short.
    g.drawFittedText (helpText,
                      { (int) (1.1f * r.getX()), (int) (1.004f * r.getY()), (int) (0.95f * r.getWidth()), (int) (0.9f * r.getHeight()) },
                      juce::Justification::centred, 2, 0.8f);
}

//==============================================================================
void PluginEditor::timerCallback (int)
{
    // openAbout() and mouseDown() change only aboutRequested; the visible components are switched
    // here, on the next tick. Between the two the values differ, and mouseDown() relies on that.
    if (aboutRequested != aboutApplied)
    {
        aboutApplied = aboutRequested;
        aboutBox.setVisible (aboutRequested != 0);
        panel.setVisible (aboutRequested == 0);
        settingsButton.setVisible (aboutRequested == 0);
        repaint();
    }

    // The switch is static and so shared by all editors in the process. Polling it lets this
    // window follow a change made in another one.
    if (const int now = UserSettings::tooltipsOn.load(); now != tooltipSnapshot)
    {
        tooltipSnapshot = now;
        repaint (helpArea.getSmallestIntegerContainer());
    }
    if (tooltipSnapshot == 0)
        return;

    trackHelp();
}

void PluginEditor::trackHelp()
{
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    // While a button is held the name stays, so dragging a knob keeps its text up when the pointer leaves it.
    if (! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
    {
        const auto local = getLocalPoint (nullptr, mouse.getScreenPosition()).roundToInt();
        // A pointer outside the window finds no component, which empties the name and with it the
        // help text.
        auto* under = getLocalBounds().contains (local) ? getComponentAt (local) : nullptr;
        // Parts of a control (its read-out, its text editor) stand for the control.
        while (under != nullptr && under != this && under->getName().isEmpty())
            under = under->getParentComponent();
        hoveredName = under != nullptr && under != this ? under->getName() : juce::String();
    }

    const auto text = hoveredName.isEmpty() ? juce::String() : face.getHelpText (hoveredName);
    // Repainting only on a change keeps the ten ticks a second from redrawing the bar for nothing.
    if (text != helpText)
    {
        helpText = text;
        repaint (helpArea.getSmallestIntegerContainer());
    }
}

bool PluginEditor::keyStateChanged (bool isKeyDown)
{
    // Every key that goes down in the window comes past here first (modifiers alone do not): from now on the
    // focused control shows it has the focus.
    if (isKeyDown)
        panel.noteKeyboardUse();
    // False lets the key travel on to the other handlers; this method only takes note of it.
    return false;
}

void PluginEditor::mouseDown (const juce::MouseEvent& e)
{
    panel.noteMouseUse();

    // A press closes the about box unless the pointer is on its web link, which must stay up to
    // receive the click.
    if (aboutRequested != 0 && ! aboutBox.getWebLink().isMouseOver (true))
        aboutRequested = 0;

    const auto when = e.eventTime.toMilliseconds();
    // Converts the press to design pixels, the unit of helpBandTop. In a window 1124 pixels high,
    // y = 1020 gives 510 and lies in the band from 509 down; y = 1016 gives 508 and does not.
    const auto y = e.getEventRelativeTo (this).position.y * layout::canvasHeight / (float) juce::jmax (1, getHeight());
    // The press that closes the about box must not toggle the bar too: aboutApplied is still set
    // until the next tick and blocks it. The time check drops the second delivery of one press,
    // which would otherwise undo the toggle at once.
    if (! e.mods.isRightButtonDown() && (e.originalComponent == this || e.originalComponent == &panel) && aboutRequested == 0
        && aboutApplied == 0 && ! presetBrowser.isBrowserOpen() && y >= b::helpBandTop && when != lastBandClickTime)
    {
        lastBandClickTime = when;
        toggleTooltips();
        return;
    }

    // trackHelp() leaves the name alone while a button is held, so the component pressed here
    // decides the help text for the whole drag.
    hoveredName = e.originalComponent != nullptr ? e.originalComponent->getName() : juce::String();
}

bool PluginEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Keys without the command modifier (Ctrl, or Cmd on macOS) are passed on unused. Z undoes,
    // while Shift+Z and Y redo.
    if (! mods.isCommandDown())
        return false;
    auto& undo = face.getUndoManager();
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
    if (code == 'Z' && ! mods.isShiftDown())
    {
        undo.undo();
        return true;
    }
    if ((code == 'Z' && mods.isShiftDown()) || code == 'Y')
    {
        undo.redo();
        return true;
    }
    return false;
}

void PluginEditor::toggleTooltips()
{
    UserSettings::toggleTooltips();
    repaint (helpArea.getSmallestIntegerContainer());
}

//==============================================================================
void PluginEditor::buttonClicked (juce::Button* button)
{
    if (button != &settingsButton || ! settingsButton.getToggleState())
        return;

    menuLook.setItemFontHeight (0.025f * (float) getHeight());
    auto menu = buildSettingsMenu();
    menu.setLookAndFeel (&menuLook);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&settingsButton),
                        [safe = juce::Component::SafePointer<PluginEditor> (this)] (int result) {
                            // The menu is asynchronous, so the editor may be gone by the time an
                            // item is chosen; the safe pointer is then null and the result is
                            // dropped.
                            if (safe != nullptr)
                                safe->handleMenuResult (result);
                        });
}

juce::PopupMenu PluginEditor::buildSettingsMenu()
{
    juce::PopupMenu manuals;
    manuals.addItem (quickGuidesItem, "Quick Guides");
    // Each language takes two consecutive ids, dark before print, in the order manualPaths() fills
    // its list. "DE", "Print" is 1 * 2 + 1 = 3 above firstManualItem and so picks paths[3].
    for (int language = 0; language < 3; ++language)
    {
        juce::PopupMenu sub;
        sub.addItem (firstManualItem + language * 2, "Dark");
        sub.addItem (firstManualItem + language * 2 + 1, "Print");
        manuals.addSubMenu (languages[language], sub);
    }

    presets::DefaultPresetValue labels (face.getPresetsFolder(), ids::labelsSetting);
    // Only "1" means off; any other value, an empty one included, counts as on.
    const bool labelsOff = labels.get() == "1";
    const bool tooltipsOn = UserSettings::tooltipsOn.load() != 0;

    juce::PopupMenu menu;
    menu.addItem (aboutItem, "About");
    menu.addSubMenu ("Manuals", manuals);
    menu.addItem (labelsItem, labelsOff ? "Labels are OFF" : "Labels are ON", true, ! labelsOff);
    menu.addItem (tooltipItem, tooltipsOn ? "Tooltip is ON" : "Tooltip is OFF", true, tooltipsOn);
    menu.addItem (presetFolderItem, "Open Preset Folder");
    menu.addItem (defaultSizeItem, "Set Default Size");
    return menu;
}

juce::StringArray PluginEditor::manualPaths()
{
    juce::StringArray paths;
    const auto folder = locations::userGuidesFolder();
    for (auto* language : languages)
    {
        paths.add (folder.getChildFile (locations::productName + " User Guide-" + language + "_D.pdf").getFullPathName());
        paths.add (folder.getChildFile (locations::productName + " User Guide-" + language + ".pdf").getFullPathName());
    }
    return paths;
}

void PluginEditor::handleMenuResult (int result)
{
    switch (result)
    {
        // JUCE reports 0 when the menu is dismissed without a choice.
        case 0: return;
        case aboutItem: openAbout(); return;
        case quickGuidesItem: open (juce::String (JucePlugin_ManufacturerWebsite) + "/t318_sable_arc_quick_guide/"); return;
        case labelsItem: toggleLabels(); return;
        case tooltipItem: toggleTooltips(); return;
        case presetFolderItem:
            if (const auto folder = face.getPresetsFolder(); folder.isDirectory())
                open (folder.getFullPathName());
            return;
        case defaultSizeItem: setDefaultSize(); return;
        default:
            // The range of 6 is three languages times two versions; ids outside it, on either
            // side, are ignored.
            if (const auto index = result - firstManualItem; juce::isPositiveAndBelow (index, 6))
                openFileOrWarn (juce::File (manualPaths()[index]));
            return;
    }
}

void PluginEditor::openFileOrWarn (const juce::File& file)
{
    if (file.existsAsFile())
        open (file.getFullPathName());
    else
        showMissingFileDialog();
}

void PluginEditor::open (const juce::String& fileOrUrl)
{
    if (! desktop::openWithDefaultApplication (fileOrUrl))
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "WARNING",
                                                "Nothing could open\n" + fileOrUrl + "\n(the desktop's xdg-open was not found).", {}, this);
}

void PluginEditor::showMissingFileDialog()
{
    // The product's message box, as every other notice of the editor: the panel's plate and warning mark,
    // drawn at the window's scale; Escape or Return closes it.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "WARNING", "File does not exist!", {}, this);
}

void PluginEditor::openAbout()
{
    aboutBox.setHostInformation (face.getWrapperTypeName(), face.getSystemDescription(), face.getSavedWithVersion());

    // The whole window as it is, settings button and help bar included, blurred behind the box.
    auto snapshot = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    // A juce::Image shares its pixels when copied, so a real copy is needed: the blur reads from
    // snapshot and writes to aboutSnapshot. On shared pixels it would read values it had already
    // blurred.
    aboutSnapshot = snapshot.createCopy();
    juce::ImageConvolutionKernel kernel (7);
    kernel.createGaussianBlur (2.5f);
    kernel.applyToImage (aboutSnapshot, snapshot, aboutSnapshot.getBounds());
    // Set last, because paintOverChildren() leaves the help bar out once this is non-zero, and the
    // picture should include it.
    aboutRequested = 1;
}

void PluginEditor::toggleLabels()
{
    const auto folder = face.getPresetsFolder();
    presets::DefaultPresetValue current (folder, ids::labelsSetting);
    // Switches between 1 (off) and 2 (on). The current value is read from the presets folder, not
    // from the stored state.
    const int newValue = current.get() == "1" ? 2 : 1;

    tellAboutFailures (presets::writeExtrasToPresets (folder, { { ids::labelsSetting, newValue } }), "Labels", *this);
    // The open state gets the new value even if some preset files could not be written, so the
    // panel changes either way.
    face.setStoredValue (ids::labelsSetting, newValue);
    face.raiseStateChanged();
    panel.syncState();
}

void PluginEditor::setDefaultSize()
{
    const int w = getWidth(), h = getHeight();
    const auto root = face.getPresetsFolder();
    // Unlike the labels, the size goes only into files that isDefaultPreset() accepts. The filter
    // captures root by value, so it does not depend on this function's local variable.
    tellAboutFailures (presets::writeExtrasToPresets (root, { { ids::windowWidth, w }, { ids::windowHeight, h } },
                                                      [root] (const juce::File& f) { return presets::isDefaultPreset (f, root); }),
                       "Set Default Size", *this);
    face.setStoredValue (ids::windowWidth, w);
    face.setStoredValue (ids::windowHeight, h);
    face.raiseStateChanged();
}
} // namespace t318
