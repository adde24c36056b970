#pragma once

// A bare LV2 host for one instance of the built bundle, driven through the plain LV2 interface as
// Ardour and jalv drive it: every port, every patch message and the state interface in the test's hands.
#include "hosts/HostedPlugins.h"
#include "hosts/PluginAllocationCounter.h"

// The LV2 headers' own macros trip -Wparentheses.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#pragma GCC diagnostic pop

#include <array>
#include <dlfcn.h>
#include <map>

namespace hosts
{
/** A bare LV2 host for one instance of the built bundle, activated and ready to run. */
class BareLv2Host
{
public:
    static constexpr int block = 64;
    static constexpr uint32_t atomCapacity = 65536;

    /** The plug-in's saved state: each property's value and type by key. */
    using State = std::map<uint32_t, std::pair<std::string, uint32_t>>;

    /** connectEnablePort: false leaves the "enabled" port unconnected, as hosts without bypass do;
        enabledAtActivation: the port's value when the instance is activated. */
    explicit BareLv2Host (bool connectEnablePort = true, float enabledAtActivation = 1.0f)
    {
        const auto dsp = lv2Bundle().getChildFile ("dsp.ttl").loadFileAsString();
        const auto binary = PluginAllocationCounter::binaryInBundle (lv2Bundle());
        library = ::dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        auto* entry = reinterpret_cast<LV2_Descriptor_Function> (::dlsym (library, "lv2_descriptor"));
        descriptor = entry != nullptr ? entry (0) : nullptr;
        if (descriptor == nullptr)
            return;

        mapFeature = { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<BareLv2Host*> (h)->map (uri); } };
        maxBlock = block;
        options[0] = { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), map (LV2_ATOM__Int), &maxBlock };
        options[1] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
        features[0] = { LV2_URID__map, &mapFeature };
        features[1] = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        features[2] = { LV2_OPTIONS__options, options };
        const LV2_Feature* list[] { &features[0], &features[1], &features[2], nullptr };
        handle = descriptor->instantiate (descriptor, 48000.0, lv2Bundle().getFullPathName().toRawUTF8(), list);
        if (handle == nullptr)
            return;

        for (int i = 0; i < 6; ++i)
            descriptor->connect_port (
                handle, (uint32_t) portIndex (dsp, i < 4 ? "audio_in_" + juce::String (i + 1) : "audio_out_" + juce::String (i - 3)),
                audio[i].data());
        descriptor->connect_port (handle, (uint32_t) portIndex (dsp, "in"), input.data());
        descriptor->connect_port (handle, (uint32_t) portIndex (dsp, "out"), output.data());
        descriptor->connect_port (handle, (uint32_t) portIndex (dsp, "latency"), &latency);
        latencyAtConnect = latencyPort();
        descriptor->connect_port (handle, (uint32_t) portIndex (dsp, "freeWheeling"), &freeWheeling);
        if (connectEnablePort)
            descriptor->connect_port (handle, (uint32_t) portIndex (dsp, "enabled"), &enabled);
        lv2_atom_forge_init (&forge, &mapFeature);
        clearInput();
        enabled = enabledAtActivation;
        descriptor->activate (handle);
    }

    ~BareLv2Host()
    {
        if (handle != nullptr)
        {
            descriptor->deactivate (handle);
            descriptor->cleanup (handle);
        }
        if (library != nullptr)
            ::dlclose (library);
    }

    bool isLoaded() const { return handle != nullptr; }

    LV2_URID map (const char* uri)
    {
        const auto it = urids.find (uri);
        if (it != urids.end())
            return it->second;
        return urids[uri] = (LV2_URID) urids.size() + 1;
    }

    LV2_URID parameter (const char* id) { return map ((juce::String (T318_LV2_URI) + ":" + id).toRawUTF8()); }

    /** Runs one block and returns the values of the patch:Set messages the plug-in wrote. */
    std::map<LV2_URID, float> run()
    {
        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (output.data());
        out->atom.type = map (LV2_ATOM__Chunk);
        out->atom.size = atomCapacity - sizeof (LV2_Atom);
        descriptor->run (handle, block);
        clearInput();

        std::map<LV2_URID, float> values;
        for (auto* event = lv2_atom_sequence_begin (&out->body); ! lv2_atom_sequence_is_end (&out->body, out->atom.size, event);
             event = lv2_atom_sequence_next (event))
        {
            if (! lv2_atom_forge_is_object_type (&forge, event->body.type))
                continue;
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (object->body.otype != map (LV2_PATCH__Set))
                continue;
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, map (LV2_PATCH__property), &property, map (LV2_PATCH__value), &value, 0);
            if (property == nullptr || value == nullptr)
                continue;
            const auto key = reinterpret_cast<const LV2_Atom_URID*> (property)->body;
            valueTypes[key] = value->type;
            if (value->type == map (LV2_ATOM__Float))
                values[key] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
            else if (value->type == map (LV2_ATOM__Int) || value->type == map (LV2_ATOM__Bool))
                values[key] = (float) reinterpret_cast<const LV2_Atom_Int*> (value)->body;
        }
        return values;
    }

    /** The atom type of the last value the plug-in sent for each parameter. */
    std::map<LV2_URID, LV2_URID> valueTypes;

    /** What the latency port holds now, read as a host reads it between runs. The plug-in's message
        thread may write it at any time (a latency change), so it is read atomically. */
    float latencyPort() const
    {
        float value;
        __atomic_load (&latency, &value, __ATOMIC_RELAXED);
        return value;
    }

    /** Queues a patch message (patch:Get, or patch:Set of a parameter) for the next run. */
    void send (const char* messageType, LV2_URID property = 0, float value = 0.0f)
    {
        lv2_atom_forge_set_buffer (&forge, input.data(), atomCapacity);
        LV2_Atom_Forge_Frame sequence, object;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, map (messageType));
        if (property != 0)
        {
            lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, property);
            lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value);
        }
        lv2_atom_forge_pop (&forge, &object);
        lv2_atom_forge_pop (&forge, &sequence);
    }

    void runBlocks (int count)
    {
        for (int i = 0; i < count; ++i)
            run();
    }

    /** The plug-in's own heap calls and locks on this thread while `work` runs. */
    struct PluginCalls
    {
        SideCounts counts;
        juce::String firstAllocation; /**< its stack, when there was one */
    };

    template <typename Work>
    static PluginCalls pluginCallsDuring (Work&& work)
    {
        PluginAllocationCounter counter (PluginAllocationCounter::binaryInBundle (lv2Bundle()));
        counter.start();
        work();
        PluginCalls calls { counter.stop(), {} };
        if (calls.counts.pluginAllocations > 0)
            calls.firstAllocation = counter.firstAllocation (true);
        return calls;
    }

    /** The plug-in's state as a host saves it into a session. */
    State save()
    {
        State state;
        if (auto* interface = stateInterface())
        {
            const LV2_Feature* none[] { nullptr };
            interface->save (
                handle,
                [] (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t) {
                    (*static_cast<State*> (h))[key] = { std::string (static_cast<const char*> (value), size), type };
                    return (LV2_State_Status) LV2_STATE_SUCCESS;
                },
                &state, LV2_STATE_IS_POD, none);
        }
        return state;
    }

    /** Restores a saved state, as a host loading a session or a preset does. */
    bool restore (const State& state)
    {
        auto* interface = stateInterface();
        if (interface == nullptr)
            return false;
        const LV2_Feature* none[] { nullptr };
        return interface->restore (
                   handle,
                   [] (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
                       const auto& entries = *static_cast<const State*> (h);
                       const auto it = entries.find (key);
                       if (it == entries.end())
                           return nullptr;
                       *size = it->second.first.size();
                       *type = it->second.second;
                       *flags = LV2_STATE_IS_POD;
                       return it->second.first.data();
                   },
                   const_cast<State*> (&state), 0, none)
               == LV2_STATE_SUCCESS;
    }

    /** Saves the plug-in's state and restores it, as a host reloading a session does. */
    bool saveAndRestore() { return restore (save()); }

    float enabled = 1.0f;
    float latencyAtConnect = 0.0f;

private:
    static int portIndex (const juce::String& dsp, const juce::String& symbol)
    {
        const int at = dsp.indexOf ("lv2:symbol \"" + symbol + "\" ;");
        const int open = dsp.substring (0, at).lastIndexOf ("[\n");
        const int close = dsp.indexOf (at, "\t]");
        const auto port = dsp.substring (open, close);
        const int index = port.indexOf ("lv2:index ");
        jassert (at >= 0 && index >= 0);
        return port.substring (index + 10).getIntValue();
    }

    const LV2_State_Interface* stateInterface() const
    {
        return static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
    }

    void clearInput()
    {
        auto* in = reinterpret_cast<LV2_Atom_Sequence*> (input.data());
        in->atom.type = map (LV2_ATOM__Sequence);
        in->atom.size = sizeof (LV2_Atom_Sequence_Body);
        in->body.unit = 0;
        in->body.pad = 0;
    }

    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map mapFeature {};
    int32_t maxBlock = block;
    LV2_Options_Option options[2] {};
    LV2_Feature features[3] {};
    LV2_Atom_Forge forge {};
    std::array<std::array<float, block>, 6> audio {};
    alignas (8) std::array<uint8_t, atomCapacity> input {}, output {};
    float latency = 0.0f, freeWheeling = 0.0f;
};
} // namespace hosts
