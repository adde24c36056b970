/*
 * Checks the built LV2 bundle from the outside, as data: its Turtle files are read as text and the
 * command-line tools lv2info and lv2_validate are run on it. The text checks cut out the part that
 * describes one port, parameter or plug-in and look for exact fragments in it, tabs and line ends
 * included. A change in how the Turtle is laid out can therefore fail them even when its meaning
 * stays the same. Each test reads the files afresh and needs no other test to run before it.
 */
#include "hosts/HostedPlugins.h"

#include <vector>

#include <cstdio>

namespace
{
// Returns what the command printed, or an empty string when it cannot be started, so callers
// notice a missing tool by the text they do not find. The exit code is not looked at.
juce::String runCommand (const juce::String& command)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return {};
    // Reading comes before waiting: a child that fills its output pipe would otherwise block while
    // we wait for it to end.
    auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish (30000);
    return text;
}
} // namespace

TEST (Lv2Bundle, ManifestCarriesTheUri)
{
    const auto manifest = hosts::lv2Bundle().getChildFile ("manifest.ttl").loadFileAsString();
    // In Turtle a URI stands in angle brackets. The line after this one makes sure that the
    // plug-in's name has not been written in that place.
    EXPECT_TRUE (manifest.contains ("<" T318_LV2_URI ">")) << manifest;
    EXPECT_FALSE (manifest.contains ("<T318 Sable Arc>"));

    // LV2 wants the version in the manifest: hosts pick the newest of two installed copies by it.
    const auto plugin = manifest.fromFirstOccurrenceOf ("<" T318_LV2_URI ">", false, false).upToFirstOccurrenceOf (" .\n", false, false);
    // The slice holds only the statement about the plug-in, from its URI to the " ." that ends it,
    // so a version given for another subject does not count. Without the URI the slice is empty
    // and both checks fail.
    EXPECT_TRUE (plugin.contains ("\tlv2:minorVersion " + juce::String (T318_VERSION_MINOR) + " ;\n")) << plugin;
    EXPECT_TRUE (plugin.contains ("\tlv2:microVersion " + juce::String (T318_VERSION_PATCH) + " ;\n")) << plugin;
}

TEST (Lv2Bundle, Lv2InfoReadsPortsAndLatency)
{
    ::setenv ("LV2_PATH", hosts::lv2Bundle().getParentDirectory().getFullPathName().toRawUTF8(), 1);
    // lv2info inherits the LV2_PATH set above, which replaces any earlier value, so it looks up
    // the URI in the folder of the built bundle and not among installed plug-ins. The variable
    // stays set for the rest of the process.
    const auto info = runCommand ("lv2info " T318_LV2_URI);
    // This is also where a missing lv2info shows: the text is then empty, and the checks below
    // would say nothing useful.
    ASSERT_TRUE (info.contains ("T318 Sable Arc")) << info;
    EXPECT_TRUE (info.contains ("Has latency:       yes")) << info;
    for (const char* port : { "audio_in_1", "audio_in_2", "audio_in_3", "audio_in_4", "audio_out_1", "audio_out_2" })
        EXPECT_TRUE (info.contains (port)) << port;
    // With the names above, this pins the main output to two channels.
    EXPECT_FALSE (info.contains ("audio_out_3"));

    // The third and fourth inputs are the sidechain: flagged, optional, in the group hosts show as "Sidechain".
    EXPECT_TRUE (info.contains ("Sidechain L")) << info;
    const auto dsp = hosts::lv2Bundle().getChildFile ("dsp.ttl").loadFileAsString();
    EXPECT_TRUE (dsp.contains ("rdfs:label \"Sidechain\"")) << dsp;
    for (const char* symbol : { "audio_in_3", "audio_in_4" })
    {
        // The slice starts after the quoted symbol and ends at the first closing bracket, which is
        // the end of the port's description. Only properties written after the symbol are seen,
        // and a bracket nested among them would cut the slice short.
        const auto port = dsp.fromFirstOccurrenceOf ("lv2:symbol \"" + juce::String (symbol) + "\"", false, false)
                              .upToFirstOccurrenceOf ("]", false, false);
        EXPECT_TRUE (port.contains ("pg:group plug:input_group_2")) << port;
        EXPECT_TRUE (port.contains ("lv2:portProperty lv2:isSideChain , lv2:connectionOptional")) << port;
    }
}

TEST (Lv2Bundle, ValidatesWithoutErrors)
{
    // lv2_validate runs sord_validate (package sordi) against the LV2 schemas. It splits paths at
    // spaces, so it reads copies of the bundle's files: all of them together, as a host reads the
    // bundle, and each on its own, as a user checks one file.
    if (! juce::File ("/usr/bin/sord_validate").existsAsFile())
        GTEST_SKIP() << "sord_validate is missing (make setup installs sordi)";
    // A name not yet taken keeps the copies apart from those of an earlier run.
    const auto copies = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("t318-ttl", "");
    ASSERT_TRUE (copies.createDirectory());
    const juce::StringArray names { "manifest.ttl", "dsp.ttl", "ui.ttl" };
    for (const auto& name : names)
        ASSERT_TRUE (hosts::lv2Bundle().getChildFile (name).copyFileTo (copies.getChildFile (name)));

    // Makes four runs in all: first the three files together, then manifest.ttl, dsp.ttl and
    // ui.ttl alone.
    std::vector<juce::StringArray> runs { names };
    for (const auto& name : names)
        runs.push_back ({ name });
    for (const auto& files : runs)
    {
        SCOPED_TRACE (files.joinIntoString (" ").toStdString());
        juce::StringArray command { "lv2_validate" };
        for (const auto& name : files)
            command.add (copies.getChildFile (name).getFullPathName());
        juce::ChildProcess validate;
        ASSERT_TRUE (validate.start (command));
        const auto report = validate.readAllProcessOutput();
        // The summary line has to be there, so a validator that printed nothing fails as well. The
        // loop below then looks at single lines: "Found 0 errors" passes it because it does not
        // start with "error", while a warning fails the test even beside that summary.
        EXPECT_TRUE (report.contains ("Found 0 errors")) << report;
        for (const auto& line : juce::StringArray::fromLines (report))
            EXPECT_FALSE (line.startsWithIgnoreCase ("error") || line.containsIgnoreCase ("warning")) << line;
    }
    copies.deleteRecursively();
}

TEST (Lv2Bundle, ParametersCarryTypedRangesUnitsAndTheirOwnTexts)
{
    const auto dsp = hosts::lv2Bundle().getChildFile ("dsp.ttl").loadFileAsString();
    // Matches the place where the parameter is defined, not one where it is merely mentioned, by
    // including the line that gives its type. An ID that is not defined gives an empty string, in
    // which no fragment of the table is found.
    const auto parameter = [&dsp] (const char* id) {
        return dsp.fromFirstOccurrenceOf ("plug:" + juce::String (id) + "\n\ta lv2:Parameter", false, false)
            .upToFirstOccurrenceOf (" .\n", false, false);
    };
    // One fragment expected within one parameter. An ID may appear several times, since its
    // fragments need not stand next to each other in the file.
    struct Case
    {
        const char* id;
        // Numbers are compared as written: an integer range says 5, a decimal one 40.0, a boolean
        // one true or false. For cv_t318_ratio_s the value is the index of the step, so the
        // default 5 is "Linear" and 0 is "Limit"; for cv_t318_vth_s it is the displayed value
        // itself, -25 for "-25.00".
        const char* fragment;
    };
    // Whole-number steps are integers (hosts then offer only whole values), switches booleans, the rest
    // decimals; every step of a stepped parameter is a scale point named as the plug-in names it.
    const Case cases[] = {
        { "cv_t318_ratio_s", "rdfs:range atom:Int ;\n\tlv2:default 5 ;\n\tlv2:minimum 0 ;\n\tlv2:maximum 5" },
        { "cv_t318_ratio_s", "[ rdfs:label \"Limit\" ; rdf:value 0 ] , [ rdfs:label \"10:1\" ; rdf:value 1 ] , "
                             "[ rdfs:label \"5:1\" ; rdf:value 2 ] , [ rdfs:label \"3:1\" ; rdf:value 3 ] , "
                             "[ rdfs:label \"2:1\" ; rdf:value 4 ] , [ rdfs:label \"Linear\" ; rdf:value 5 ]" },
        { "cv_t318_os_s", "[ rdfs:label \"OS :Off\" ; rdf:value 0 ] , [ rdfs:label \"OS :1\" ; rdf:value 1 ] , "
                          "[ rdfs:label \"OS :2\" ; rdf:value 2 ] , [ rdfs:label \"OS :3\" ; rdf:value 3 ]" },
        { "cv_t318_pwin_s", "[ rdfs:label \"75\" ; rdf:value 0 ]" },
        { "cv_t318_pwin_s", "[ rdfs:label \"6000\" ; rdf:value 5 ]" },
        { "cv_t318_noise_s", "[ rdfs:label \"OFF\" ; rdf:value 0 ] , [ rdfs:label \"HALF\" ; rdf:value 1 ] , "
                             "[ rdfs:label \"FULL\" ; rdf:value 2 ]" },
        { "cv_t318_scmode_s", "[ rdfs:label \"FF\" ; rdf:value 0 ] , [ rdfs:label \"FB\" ; rdf:value 1 ]" },
        { "cv_t318_scext_b", "[ rdfs:label \"INT\" ; rdf:value 0 ] , [ rdfs:label \"EXT\" ; rdf:value 1 ]" },
        { "cv_t318_stckdrv_s", "[ rdfs:label \"Drive\" ; rdf:value 1 ]" },
        { "cv_t318_vth_s", "rdfs:range atom:Int ;\n\tlv2:default 10 ;\n\tlv2:minimum -25 ;\n\tlv2:maximum 10" },
        { "cv_t318_vth_s", "[ rdfs:label \"-25.00\" ; rdf:value -25 ] , [ rdfs:label \"-20.00\" ; rdf:value -20 ]" },
        { "cv_t318_out_s", "units:unit units:db" },
        { "cv_t318_out_s", "[ rdfs:label \"-12.00 dB\" ; rdf:value -12 ]" },
        { "cv_t318_mix_s", "rdfs:range atom:Int ;\n\tlv2:default 0 ;\n\tlv2:minimum 0 ;\n\tlv2:maximum 100" },
        { "cv_t318_rls_s", "rdfs:range atom:Float ;\n\tlv2:default 40.0 ;\n\tlv2:minimum 40.0 ;\n\tlv2:maximum 400.0" },
        { "cv_t318_rls_s", "units:unit units:ms" },
        { "cv_t318_sc_s", "units:unit units:hz" },
        { "cv_t318_link_s", "units:unit units:pc" },
        { "cv_t318_trimout_s", "lv2:minimum -24.0 ;\n\tlv2:maximum 12.0 ;\n\tunits:unit units:db" },
        { "cv_t318_bypass_b", "rdfs:range atom:Bool ;\n\tlv2:default false ;\n\tlv2:minimum false ;\n\tlv2:maximum true" },
        { "cv_t318_bypass_b", "[ rdfs:label \"OFF\" ; rdf:value false ] , [ rdfs:label \"ON\" ; rdf:value true ]" },
        { "cv_t318_gmmode_b", "lv2:default true" },
        { "cv_t318_gmmode_b", "[ rdfs:label \"Transient\" ; rdf:value true ]" },
        { "cv_t318_match_b", "[ rdfs:label \"ON\" ; rdf:value true ]" },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (parameter (c.id).contains (c.fragment)) << c.id << " lacks " << c.fragment << "\n" << parameter (c.id);

    // Only ports carry port properties; the continuous Mix has no scale points.
    EXPECT_FALSE (parameter ("cv_t318_ratio_s").contains ("portProperty"));
    // An empty slice would pass a check for absence, but the table above has already required text
    // from this parameter.
    EXPECT_FALSE (parameter ("cv_t318_mix_s").contains ("scalePoint"));
    EXPECT_TRUE (dsp.contains ("a lv2:Plugin , lv2:CompressorPlugin , doap:Project ;"));
    // Only the start of the entry is compared, so any mail address satisfies it.
    EXPECT_TRUE (dsp.contains ("foaf:mbox <mailto:"));
    EXPECT_TRUE (dsp.contains ("doap:license <http://opensource.org/licenses/GPL-3.0>"));
}
