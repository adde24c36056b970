# Debian's JUCE 7.0.5 VST3 wrapper allocates on the audio thread: it copies each input bus's channel
# mapping (a std::vector) on every process() call, and the first parameter change that reaches a new
# audio thread allocates that thread's block of the wrapper's dynamic thread_local. The wrapper is
# compiled from a symlink copy of the modules in which the patched files are real files; nothing
# outside the build folder changes.
set (T318_PATCHED_JUCE_MODULES "${CMAKE_BINARY_DIR}/juce-patched/modules")

# Replaces exactly one occurrence of `from` by `to` in a module file of the copy; any other count
# means a JUCE this patch was not written for, and the configure step stops. Several patches of one
# file build on each other; _t318_write_patched_juce_files writes the results.
function (_t318_patch_juce_file relative_path from to)
    set (original "${JUCE_MODULES_DIR}/${relative_path}")
    get_property (text GLOBAL PROPERTY "T318_PATCHED_TEXT_${relative_path}")
    if (NOT text)
        set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
        file (READ "${original}" text)
        set_property (GLOBAL APPEND PROPERTY T318_PATCHED_FILES "${relative_path}")
    endif()

    string (REPLACE "${from}" "" without "${text}")
    string (LENGTH "${text}" length)
    string (LENGTH "${without}" length_without)
    string (LENGTH "${from}" length_from)
    math (EXPR occurrences "(${length} - ${length_without}) / ${length_from}")
    if (NOT occurrences EQUAL 1)
        message (FATAL_ERROR "PatchJuce: expected \"${from}\" once in ${original}, found it ${occurrences} times. "
                             "This JUCE differs from the 7.0.5 the patch was written for: review cmake/PatchJuce.cmake.")
    endif()
    string (REPLACE "${from}" "${to}" text "${text}")
    set_property (GLOBAL PROPERTY "T318_PATCHED_TEXT_${relative_path}" "${text}")
endfunction()

function (_t318_write_patched_juce_files)
    get_property (files GLOBAL PROPERTY T318_PATCHED_FILES)
    foreach (relative_path IN LISTS files)
        set (original "${JUCE_MODULES_DIR}/${relative_path}")
        set (patched "${T318_PATCHED_JUCE_MODULES}/${relative_path}")
        get_property (text GLOBAL PROPERTY "T318_PATCHED_TEXT_${relative_path}")

        # file (READ) drops carriage returns; JUCE's sources have CRLF line ends.
        file (READ "${original}" head LIMIT 4096 HEX)
        string (FIND "${head}" "0d0a" crlf)
        if (NOT crlf EQUAL -1)
            string (REPLACE "\n" "\r\n" text "${text}")
        endif()

        # Rewritten only when it changes, so a re-configure does not rebuild the wrapper.
        if (NOT IS_SYMLINK "${patched}" AND EXISTS "${patched}")
            file (SHA256 "${patched}" current)
            string (SHA256 wanted "${text}")
            if (current STREQUAL wanted)
                continue()
            endif()
        endif()
        file (REMOVE "${patched}")   # the link, never its target
        file (WRITE "${patched}" "${text}")
    endforeach()

    # A file an earlier configure patched and no patch names now becomes the original again, as a fresh
    # copy (a link would carry the original's old time, and the build would keep the patched objects).
    set (record "${T318_PATCHED_JUCE_MODULES}.patched")
    if (EXISTS "${record}")
        file (STRINGS "${record}" previously)
        foreach (relative_path IN LISTS previously)
            if (NOT relative_path IN_LIST files)
                file (REMOVE "${T318_PATCHED_JUCE_MODULES}/${relative_path}")
                configure_file ("${JUCE_MODULES_DIR}/${relative_path}" "${T318_PATCHED_JUCE_MODULES}/${relative_path}" COPYONLY)
            endif()
        endforeach()
    endif()
    list (JOIN files "\n" lines)
    file (WRITE "${record}" "${lines}\n")
endfunction()

set (_t318_copied_from "")
if (EXISTS "${T318_PATCHED_JUCE_MODULES}.source")
    file (READ "${T318_PATCHED_JUCE_MODULES}.source" _t318_copied_from)
endif()
if (NOT _t318_copied_from STREQUAL JUCE_MODULES_DIR OR NOT EXISTS "${T318_PATCHED_JUCE_MODULES}/juce_core/juce_core.h")
    file (REMOVE_RECURSE "${T318_PATCHED_JUCE_MODULES}")
    get_filename_component (_t318_patched_parent "${T318_PATCHED_JUCE_MODULES}" DIRECTORY)
    file (MAKE_DIRECTORY "${_t318_patched_parent}")
    execute_process (COMMAND cp -rs "${JUCE_MODULES_DIR}" "${T318_PATCHED_JUCE_MODULES}" COMMAND_ERROR_IS_FATAL ANY)
    file (WRITE "${T318_PATCHED_JUCE_MODULES}.source" "${JUCE_MODULES_DIR}")
endif()

_t318_patch_juce_file (juce_audio_processors/format_types/juce_VST3Common.h
    "const auto mapping = map[busIndex];"
    "const auto& mapping = map[busIndex];")
# Initial-exec TLS sits in the static block every thread gets at creation (one byte of glibc's surplus).
_t318_patch_juce_file (juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
    "static thread_local bool inParameterChangedCallback = false;"
    "static thread_local bool inParameterChangedCallback [[gnu::tls_model (\"initial-exec\")]] = false;")

# Read-only meter parameters reach the host as output parameter changes of process(), from the value
# the processor stores without notifying: an edit from the controller (performEdit) is a change of the
# host's project, and Ardour marks its session modified on every one.
set (_t318_vst3_wrapper juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp)
_t318_patch_juce_file (${_t318_vst3_wrapper}
    "    void setParameterValue (Steinberg::int32 paramIndex, float value)
    {
        cachedParamValues.set (paramIndex, value);
    }"
    "    void setParameterValue (Steinberg::int32 paramIndex, float value)
    {
        cachedParamValues.set (paramIndex, value);
    }

    void queueChangedMeterValues() noexcept
    {
        for (const auto index : meterParameterIndices)
            if (auto* param = juceParameters.getParamForIndex (index))
                if (const auto value = param->getValue(); value != cachedParamValues.get (index))
                    cachedParamValues.set (index, value);
    }")
_t318_patch_juce_file (${_t318_vst3_wrapper}
    "        cachedParamValues = CachedParamValues { { vstParamIDs.begin(), vstParamIDs.end() } };"
    "        cachedParamValues = CachedParamValues { { vstParamIDs.begin(), vstParamIDs.end() } };

        for (int index = 0; index < juceParameters.getNumParameters(); ++index)
            if ((((unsigned int) juceParameters.getParamForIndex (index)->getCategory() & 0xffff0000) >> 16) == 2)
                meterParameterIndices.push_back (index);")
_t318_patch_juce_file (${_t318_vst3_wrapper}
    "    CachedParamValues cachedParamValues;"
    "    CachedParamValues cachedParamValues;
    std::vector<Steinberg::int32> meterParameterIndices;")
_t318_patch_juce_file (${_t318_vst3_wrapper}
    "        if (auto* changes = data.outputParameterChanges)
        {"
    "        comPluginInstance->queueChangedMeterValues();

        if (auto* changes = data.outputParameterChanges)
        {")

# The LV2 client reports every parameter's value when a host can first listen (the first run()
# after instantiation or activation), after a state restore and when asked with patch:Get. The
# values go out through the client's own lock-free flag cache.
set (_t318_lv2_client juce_audio_plugin_client/LV2/juce_LV2_Client.cpp)
_t318_patch_juce_file (${_t318_lv2_client}
    "    void setValueFromHost (LV2_URID urid, float value) noexcept"
    "    void reportAllValues() noexcept
    {
        for (auto* param : legacyParameters)
            stateCache.setValueAndBits ((size_t) param->getParameterIndex(), param->getValue(), newClientValue);
    }

    void setValueFromHost (LV2_URID urid, float value) noexcept")
_t318_patch_juce_file (${_t318_lv2_client}
    "    void activate() {}"
    "    void activate()
    {
        reportAllParameters = true;

        if (auto* param = processor->getBypassParameter())
            followEnabledPort (*param, true);
    }")
_t318_patch_juce_file (${_t318_lv2_client}
    "            patchSetHelper.processPatchSet (event, Callback { *this });"
    "            patchSetHelper.processPatchSet (event, Callback { *this });

            if (event->body.type == mLV2_ATOM__Object
                && reinterpret_cast<const LV2_Atom_Object*> (&event->body)->body.otype == mLV2_PATCH__Get)
                reportAllParameters = true;")
_t318_patch_juce_file (${_t318_lv2_client}
    "        ports.prepareToWrite();"
    "        if (reportAllParameters.exchange (false))
            parameters.reportAllValues();

        ports.prepareToWrite();")
_t318_patch_juce_file (${_t318_lv2_client}
    "        processor->setStateInformation (block.getData(), (int) block.getSize());"
    "        processor->setStateInformation (block.getData(), (int) block.getSize());
        reportAllParameters = true;
        enabledPortRebaseline = true;")
_t318_patch_juce_file (${_t318_lv2_client}
    "    std::atomic<bool> shouldSendStateChange { false };"
    "    std::atomic<bool> shouldSendStateChange { false };
    std::atomic<bool> reportAllParameters { true };")
_t318_patch_juce_file (${_t318_lv2_client}
    "    X (LV2_PATCH__Set)"
    "    X (LV2_PATCH__Set)
    X (LV2_PATCH__Get)
    X (LV2_ATOM__Object)")
# run() takes no lock. JUCE wraps the block in the processor's callback lock, whose only other taker
# is AudioProcessor::suspendProcessing(); this processor never suspends, and LV2's threading classes
# already keep instantiate, restore, activate and deactivate away from run(). The lock excluded
# nothing and cost a pthread mutex per block in a plug-in that declares lv2:hardRTCapable.
_t318_patch_juce_file (${_t318_lv2_client}
    "            const ScopedLock lock { processor->getCallbackLock() };

"
    "")
# The bypass parameter follows the host's enable port only when the host changes the port. JUCE set
# the parameter from the port on every run(), an unconnected port reading as enabled, so a restored
# Bypass was lost on the next block. Now the port's value after a state restore is where it starts,
# not a change, so a restored Bypass holds; an unconnected port never moves it. A port that reads
# disabled when a new instance is activated (before any restore) bypasses it: that host asked for it,
# and activate() may lock, while run() then sees no change and takes no lock.
_t318_patch_juce_file (${_t318_lv2_client}
    "    bool isEnabled() const noexcept"
    "    bool hasEnabledPort() const noexcept { return enabled != nullptr; }

    bool isEnabled() const noexcept")
_t318_patch_juce_file (${_t318_lv2_client}
    "                    param->setValueNotifyingHost (isEnabled ? 0.0f : 1.0f);"
    "                    followEnabledPort (*param, false);")
_t318_patch_juce_file (${_t318_lv2_client}
    "    void deactivate() {}"
    "    void deactivate() {}

    void followEnabledPort (AudioProcessorParameter& bypass, bool activating) noexcept
    {
        if (! ports.hasEnabledPort())
            return;

        const auto enabled = ports.isEnabled() ? 1 : 0;
        const auto previous = std::exchange (lastEnabledPort, enabled);

        if (enabledPortRebaseline.exchange (false) || previous == enabled)
            return;

        if (previous == unknownEnabledPort && ! (activating && enabled == 0))
            return;

        bypass.setValueNotifyingHost (enabled == 1 ? 0.0f : 1.0f);
    }")
_t318_patch_juce_file (${_t318_lv2_client}
    "    MidiBuffer midi;
    AudioBuffer<float> audio;"
    "    MidiBuffer midi;
    AudioBuffer<float> audio;
    static constexpr int unknownEnabledPort = -1;
    int lastEnabledPort = unknownEnabledPort; // run() and activate(), never at once
    std::atomic<bool> enabledPortRebaseline { false }; // set by a state restore")
# An instance goes while its timers cannot run. LV2 hosts free an instance on a thread of their own,
# while JUCE's message thread calls the processor's timers (and its parameter tree's) with no lock
# held: freed mid-callback, the host crashed ("pure virtual method called", or a fault in the
# parameter tree's flush), in about 1 of 300 of lv2lint's create-and-free rounds. The processor and
# what refers to it are destroyed holding the message manager's lock, which waits for the callback
# under way and keeps the next from starting; on the message thread itself it is taken at once.
_t318_patch_juce_file (${_t318_lv2_client}
    "    void connect (uint32_t port, void* data)"
    "    ~LV2PluginInstance() { destructionLock.emplace(); }

    void connect (uint32_t port, void* data)")
_t318_patch_juce_file (${_t318_lv2_client}
    "    std::unique_ptr<AudioProcessor> processor = createProcessorInstance();"
    "    std::optional<MessageManagerLock> destructionLock; // released after every member below is gone
    std::unique_ptr<AudioProcessor> processor = createProcessorInstance();")
# The plug-ins' message thread sleeps in poll() on the event loop's descriptors (and a wake-up
# descriptor for stop()) instead of waking every millisecond to look. JUCE's thread took two locks
# and a nanosleep a thousand times a second in every host process, idle or not, and so inside almost
# any short window a host (or lv2lint, which counts every thread while run() runs) looks at. A
# descriptor registered from another thread meanwhile is picked up within 100 ms.
set (_t318_message_thread juce_audio_plugin_client/utility/juce_LinuxMessageThread.h)
# (The VST3 wrapper includes the event loop's internal header too, which has no include guard.)
_t318_patch_juce_file (juce_events/native/juce_linux_EventLoopInternal.h
    "namespace juce
{"
    "#pragma once

namespace juce
{")
_t318_patch_juce_file (${_t318_message_thread}
    "namespace juce
{"
    "#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace juce
{")
_t318_patch_juce_file (${_t318_message_thread}
    "        MessageManager::getInstance()->stopDispatchLoop();
        stop();"
    "        MessageManager::getInstance()->stopDispatchLoop();
        stop();
        close (wakeUpFd);")
_t318_patch_juce_file (${_t318_message_thread}
    "        signalThreadShouldExit();
        stopThread (-1);"
    "        signalThreadShouldExit();
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = write (wakeUpFd, &one, sizeof (one));
        stopThread (-1);")
_t318_patch_juce_file (${_t318_message_thread}
    "            if (! dispatchNextMessageOnSystemQueue (true))
                Thread::sleep (1);"
    "            if (! dispatchNextMessageOnSystemQueue (true))
                waitForEvents();")
_t318_patch_juce_file (${_t318_message_thread}
    "private:
    WaitableEvent threadInitialised;"
    "private:
    void waitForEvents()
    {
        std::vector<pollfd> descriptors { { wakeUpFd, POLLIN, 0 } };

        for (const auto fd : LinuxEventLoopInternal::getRegisteredFds())
            descriptors.push_back ({ fd, POLLIN, 0 });

        if (poll (descriptors.data(), (nfds_t) descriptors.size(), 100) > 0 && (descriptors[0].revents & POLLIN) != 0)
        {
            uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read (wakeUpFd, &count, sizeof (count));
        }
    }

    const int wakeUpFd = eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);
    WaitableEvent threadInitialised;")
# The sidechain ports are declared connection-optional: an unconnected input reads as silence.
_t318_patch_juce_file (${_t318_lv2_client}
    "            audio.copyFrom (i, 0, ports.getBufferForAudioInput (i), audio.getNumSamples());"
    "            if (const auto* input = ports.getBufferForAudioInput (i))
                audio.copyFrom (i, 0, input, audio.getNumSamples());
            else
                audio.clear (i, 0, audio.getNumSamples());")
# Each value goes out in the type its parameter's rdfs:range states (tools/lv2ttl: booleans, whole-number
# steps as integers, the rest floats): Qtractor drops a patch:Set whose value has another type.
_t318_patch_juce_file (${_t318_lv2_client}
    "                lv2_atom_forge_key (forge, patchSetHelper.mLV2_PATCH__value);
                lv2_atom_forge_float (forge, [&]
                {
                    if (auto* rangedParam = dynamic_cast<const RangedAudioParameter*> (&param))
                        return rangedParam->convertFrom0to1 (rangedParam->getValue());

                    return param.getValue();
                }());"
    "                lv2_atom_forge_key (forge, patchSetHelper.mLV2_PATCH__value);
                const auto plainValue = [&]
                {
                    if (auto* rangedParam = dynamic_cast<const RangedAudioParameter*> (&param))
                        return rangedParam->convertFrom0to1 (rangedParam->getValue());

                    return param.getValue();
                }();

                const auto* ranged = dynamic_cast<const RangedAudioParameter*> (&param);
                const auto isWhole = [] (float v) { return v == std::round (v); };

                if (param.isBoolean())
                    lv2_atom_forge_bool (forge, plainValue > 0.5f);
                else if (ranged != nullptr && ranged->getNormalisableRange().interval >= 1.0f
                         && isWhole (ranged->getNormalisableRange().interval) && isWhole (ranged->getNormalisableRange().start)
                         && isWhole (ranged->getNormalisableRange().end))
                    lv2_atom_forge_int (forge, roundToInt (plainValue));
                else
                    lv2_atom_forge_float (forge, plainValue);")
# The latency port holds the latency as soon as the host connects it, at activation and whenever it
# changes on the message thread (an OS change): hosts that run a plug-in only while playing (Qtractor)
# read it before the first run().
_t318_patch_juce_file (${_t318_lv2_client}
    "    void connect (uint32_t port, void* data)
    {
        ports.connect ((int) port, data);
    }"
    "    void connect (uint32_t port, void* data)
    {
        ports.connect ((int) port, data);
        ports.writeLatency (processor->getLatencySamples());
    }")
_t318_patch_juce_file (${_t318_lv2_client}
    "        if (details.nonParameterStateChanged)
            shouldSendStateChange = true;"
    "        if (details.nonParameterStateChanged)
            shouldSendStateChange = true;

        if (details.latencyChanged)
            ports.writeLatency (processor->getLatencySamples());")
# The message thread's write of the port races the host's connect_port and the audio thread's write in
# run(): the port's pointer is atomic and the port itself is stored to atomically, so either thread
# writes the whole float, and the message thread sees the pointer the host last connected.
_t318_patch_juce_file (${_t318_lv2_client}
    "    float* latency = nullptr;"
    "    std::atomic<float*> latency { nullptr };")
_t318_patch_juce_file (${_t318_lv2_client}
    "            latency = static_cast<float*> (data);"
    "            latency.store (static_cast<float*> (data), std::memory_order_release);")
_t318_patch_juce_file (${_t318_lv2_client}
    "        if (latency != nullptr)
            *latency = (float) value;"
    "        if (auto* port = latency.load (std::memory_order_acquire))
        {
            auto latencyValue = (float) value;
            __atomic_store (port, &latencyValue, __ATOMIC_RELAXED);
        }")
# The host's frame sizes the window: the editor's constrainer fits the panel inside what the host gives
# at its fixed aspect ratio, and the panel is centred in it. LV2 UIs follow the host through their own
# X window (the host resizes it, as native window hints ask), so the deprecated ui:resize interface is
# no longer offered; a host that hands the UI the resize feature still hears its own size changes.
_t318_patch_juce_file (${_t318_lv2_client}
    "            const auto localArea = editor->getLocalArea (this, getLocalBounds());
            editor->setBoundsConstrained ({ localArea.getWidth(), localArea.getHeight() });"
    "            const auto localArea = editor->getLocalArea (this, getLocalBounds());
            editor->setBoundsConstrained ({ localArea.getWidth(), localArea.getHeight() });
            editor->setTopLeftPosition (jmax (0, (localArea.getWidth() - editor->getWidth()) / 2),
                                        jmax (0, (localArea.getHeight() - editor->getHeight()) / 2));")
_t318_patch_juce_file (${_t318_lv2_client}
    "            static LV2UI_Resize resize { nullptr, [] (LV2UI_Feature_Handle handle, int width, int height) -> int
            {
                JUCE_ASSERT_MESSAGE_THREAD
                return static_cast<LV2UIInstance*> (handle)->resize (width, height);
            } };
"
    "")
_t318_patch_juce_file (${_t318_lv2_client}
    "            static const LV2_Feature features[] { { LV2_UI__resize, &resize },
                                                  { LV2_UI__noUserResize, nullptr },"
    "            static const LV2_Feature features[] { { LV2_UI__noUserResize, nullptr },")
_t318_patch_juce_file (${_t318_vst3_wrapper}
    "                            pluginEditor->setBounds (pluginEditor->getLocalArea (this, newBounds).withPosition (0, 0));"
    "                            const auto area = pluginEditor->getLocalArea (this, newBounds).withPosition (0, 0);
                            pluginEditor->setBoundsConstrained (area);
                            pluginEditor->setTopLeftPosition (jmax (0, (area.getWidth() - pluginEditor->getWidth()) / 2),
                                                              jmax (0, (area.getHeight() - pluginEditor->getHeight()) / 2));")
# Keys inside a host's window. The click on a text field or the panel takes the X focus for the plug-in's
# window, and the component clicked keeps the keyboard focus when the window's focus event arrives after
# the click (JUCE handed it to the component focused before the window last lost it, so typing went to the
# preset list). Leaving a text field gives the X focus back to the host's window, whose shortcuts then
# work again. VST3 hosts that keep the keyboard forward keys through the view's onKeyDown and onKeyUp,
# which the wrapper of JUCE 7.0.5 leaves unanswered.
_t318_patch_juce_file (juce_gui_basics/windows/juce_ComponentPeer.cpp
    "void ComponentPeer::handleFocusGain()
{"
    "void ComponentPeer::handleFocusGain()
{
    if (auto* focused = Component::currentlyFocusedComponent; focused != nullptr && component.isParentOf (focused))
        return;
")
_t318_patch_juce_file (juce_audio_plugin_client/utility/juce_LinuxMessageThread.h
    "private:
    SharedResourcePointer<MessageThread> messageThread;
};

} // namespace juce"
    "private:
    SharedResourcePointer<MessageThread> messageThread;
};

//==============================================================================
/*  The keyboard of a plug-in window held in a host's X window: a click on a component that takes the
    keyboard keeps it even when the window manager or the host focuses its own window just after the
    click (the X focus is taken again for 600 ms after it), and leaving a text field gives the keyboard
    back to the host's window.
*/
class HostKeyboardFocus : private FocusChangeListener,
                          private MouseListener,
                          private Timer
{
public:
    HostKeyboardFocus (Component& embeddedIn, ::Window hostWindowIn)
        : embedded (embeddedIn), hostWindow (hostWindowIn)
    {
        Desktop::getInstance().addFocusChangeListener (this);
        embedded.addMouseListener (this, true);
    }

    ~HostKeyboardFocus() override
    {
        embedded.removeMouseListener (this);
        Desktop::getInstance().removeFocusChangeListener (this);
    }

private:
    void mouseDown (const MouseEvent& e) override
    {
        for (auto* c = e.originalComponent; c != nullptr && c != &embedded; c = c->getParentComponent())
        {
            if (c->getWantsKeyboardFocus() && c->getMouseClickGrabsKeyboardFocus())
            {
                clickTime = Time::getMillisecondCounter();
                startTimer (100);
                return;
            }
        }
    }

    void timerCallback() override
    {
        if (Time::getMillisecondCounter() - clickTime > 600)
        {
            stopTimer();
            return;
        }

        if (auto* peer = embedded.getPeer(); peer != nullptr && ! peer->isFocused())
            peer->grabFocus();
    }

    void globalFocusChanged (Component* focused) override
    {
        const auto inside = focused != nullptr && embedded.isParentOf (focused);
        const auto inField = inside && dynamic_cast<TextEditor*> (focused) != nullptr;

        if (wasInField && ! inField && (inside || focused == nullptr) && hostWindow != 0)
        {
            if (auto* peer = embedded.getPeer(); peer != nullptr && peer->isFocused())
            {
                stopTimer();
                XWindowSystemUtilities::ScopedXLock xLock;
                X11Symbols::getInstance()->xSetInputFocus (XWindowSystem::getInstance()->getDisplay(),
                                                           hostWindow, RevertToParent, CurrentTime);
            }
        }

        wasInField = inField;
    }

    Component& embedded;
    const ::Window hostWindow;
    bool wasInField = false;
    uint32 clickTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostKeyboardFocus)
};

} // namespace juce")
_t318_patch_juce_file (${_t318_lv2_client}
    "        addToDesktop (0, parent);
        editor->addComponentListener (this);"
    "        addToDesktop (0, parent);
        editor->addComponentListener (this);
        hostFocus.reset (new HostKeyboardFocus (*this, (::Window) parent)); // Component is a private base")
_t318_patch_juce_file (${_t318_lv2_client}
    "    bool hostRequestedResize = false;

    JUCE_LEAK_DETECTOR (LV2UIInstance)"
    "    bool hostRequestedResize = false;
    std::unique_ptr<HostKeyboardFocus> hostFocus;

    JUCE_LEAK_DETECTOR (LV2UIInstance)")
_t318_patch_juce_file (${_t318_vst3_wrapper}
    "            component->addToDesktop (0, (void*) systemWindow);"
    "            component->addToDesktop (0, (void*) systemWindow);
            #if JUCE_LINUX || JUCE_BSD
             hostFocus = std::make_unique<HostKeyboardFocus> (*component, (::Window) systemWindow);
            #endif")
_t318_patch_juce_file (${_t318_vst3_wrapper}
    "               #endif

                component = nullptr;
            }"
    "               #endif

               #if JUCE_LINUX || JUCE_BSD
                hostFocus = nullptr;
               #endif
                component = nullptr;
            }")
_t318_patch_juce_file (${_t318_vst3_wrapper}
    "        friend struct ContentWrapperComponent;"
    "        friend struct ContentWrapperComponent;

       #if JUCE_LINUX || JUCE_BSD
        std::unique_ptr<HostKeyboardFocus> hostFocus;
       #endif")
_t318_patch_juce_file (${_t318_vst3_wrapper}
    "        tresult PLUGIN_API canResize() override
        {"
    "        tresult PLUGIN_API onKeyDown (char16 key, int16 keyCode, int16 modifiers) override
        {
            return forwardKey (key, keyCode, modifiers, true);
        }

        tresult PLUGIN_API onKeyUp (char16 key, int16 keyCode, int16 modifiers) override
        {
            return forwardKey (key, keyCode, modifiers, false);
        }

        // Only while a component of the plug-in holds the keyboard focus: other keys stay the host's.
        tresult forwardKey (char16 key, int16 keyCode, int16 modifiers, bool isDown)
        {
           #if JUCE_LINUX || JUCE_BSD
            const MessageManagerLock mmLock;
           #endif

            auto* peer = component != nullptr ? component->getPeer() : nullptr;
            auto* focused = Component::getCurrentlyFocusedComponent();

            if (peer == nullptr || focused == nullptr || ! component->isParentOf (focused))
                return kResultFalse;

            // Steinberg::VirtualKeyCodes and KeyModifier (pluginterfaces/base/keycodes.h)
            static const std::pair<int16, int> virtualKeys[] {
                { 1, KeyPress::backspaceKey }, { 2, KeyPress::tabKey }, { 4, KeyPress::returnKey },
                { 6, KeyPress::escapeKey }, { 7, KeyPress::spaceKey }, { 9, KeyPress::endKey },
                { 10, KeyPress::homeKey }, { 11, KeyPress::leftKey }, { 12, KeyPress::upKey },
                { 13, KeyPress::rightKey }, { 14, KeyPress::downKey }, { 15, KeyPress::pageUpKey },
                { 16, KeyPress::pageDownKey }, { 19, KeyPress::returnKey }, { 21, KeyPress::insertKey },
                { 22, KeyPress::deleteKey }
            };

            int code = key != 0 ? (int) key : 0;

            for (const auto& [vst3, juceKey] : virtualKeys)
                if (keyCode == vst3)
                    code = juceKey;

            if (keyCode >= 40 && keyCode <= 51)
                code = KeyPress::F1Key + (keyCode - 40);

            if (code == 0)
                return kResultFalse;

            int flags = 0;
            if ((modifiers & (1 << 0)) != 0)  flags |= ModifierKeys::shiftModifier;
            if ((modifiers & (1 << 1)) != 0)  flags |= ModifierKeys::altModifier;
            if ((modifiers & (1 << 2)) != 0)  flags |= ModifierKeys::commandModifier;
            if ((modifiers & (1 << 3)) != 0)  flags |= ModifierKeys::ctrlModifier;

            if (! isDown)
                return peer->handleKeyUpOrDown (false) ? kResultTrue : kResultFalse;

            const juce_wchar text = key >= 0x20 && (flags & (ModifierKeys::commandModifier | ModifierKeys::ctrlModifier)) == 0 ? (juce_wchar) key : 0;
            return peer->handleKeyPress (KeyPress (code, ModifierKeys (flags), text)) ? kResultTrue : kResultFalse;
        }

        tresult PLUGIN_API canResize() override
        {")

# JUCE's JACK client mirrors the capture ports of the chosen source, usually two: the Standalone's
# sidechain bus would get no ports of its own. It gets at least four inputs to connect.
_t318_patch_juce_file (juce_audio_devices/native/juce_linux_JackAudio.cpp
    "    StringArray getInputChannelNames() override          { return getChannelNames (inputName, false); }"
    "    StringArray getInputChannelNames() override
    {
        auto names = getChannelNames (inputName, false);
        for (auto i = names.size(); i < 4; ++i)
            names.add (\"in_\" + String (i + 1));
        return names;
    }")
_t318_write_patched_juce_files()

# The wrappers' sources come from the copy...
function (_t318_take_sources_from_copy module_target expected_source what)
    get_target_property (sources ${module_target} INTERFACE_SOURCES)
    string (REPLACE "${JUCE_MODULES_DIR}/" "${T318_PATCHED_JUCE_MODULES}/" sources "${sources}")
    if (NOT "${T318_PATCHED_JUCE_MODULES}/${expected_source}" IN_LIST sources)
        message (FATAL_ERROR "PatchJuce: ${what} is not under ${JUCE_MODULES_DIR}")
    endif()
    set_target_properties (${module_target} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
_t318_take_sources_from_copy (juce_audio_plugin_client_VST3 juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
                              "the VST3 wrapper source")
_t318_take_sources_from_copy (juce_audio_plugin_client_LV2 juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp
                              "the LV2 client source")
_t318_take_sources_from_copy (juce_audio_devices juce_audio_devices/juce_audio_devices.cpp "the audio devices module source")
_t318_take_sources_from_copy (juce_gui_basics juce_gui_basics/juce_gui_basics.cpp "the GUI basics module source")

# ...and so do its module headers: the copy comes first on the include path of the plug-in target
# (the wrapper includes juce_VST3Common.h as <juce_audio_processors/...>).
function (t318_use_patched_juce target)
    target_include_directories (${target} BEFORE PRIVATE "${T318_PATCHED_JUCE_MODULES}")
endfunction()
