/*
 * Rewrites generated LV2 Turtle by searching and replacing exact text, tabs and line ends
 * included, without parsing it. rewriteDsp builds each parameter's block anew from the live
 * parameter, then edits the groups, ports and plug-in header; rewriteManifest takes its version
 * lines from the dsp text it is handed; rewriteUi shortens two lists. Each works on a copy and
 * returns it. Where text that an edit depends on is missing, UnexpectedTurtle is thrown, so a
 * changed layout gives an error and not a half-edited document.
 */
#include "Lv2Metadata.h"

#include <cmath>

namespace t318::lv2ttl
{
namespace
{
// Never returns, so callers can use the index they have just checked without another branch.
[[noreturn]] void unexpected (const juce::String& what)
{
    throw UnexpectedTurtle (("the generated Turtle does not look as expected: " + what).toStdString());
}

// Backslashes are doubled before quotes are escaped; the other way round, the backslash added for
// a quote would itself be doubled.
juce::String quoted (const juce::String& text) { return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\""; }

/** Replaces the one occurrence of `from`; any other count stops the build. */
juce::String replaceOnce (const juce::String& text, const juce::String& from, const juce::String& to)
{
    const int at = text.indexOf (from);
    // The second search starts one character after the first hit, so a repeated anchor is refused
    // and the edit cannot land in the wrong block.
    if (at < 0 || text.indexOf (at + 1, from) >= 0)
        unexpected ("expected once: " + from.trim());
    return text.replaceSection (at, from.length(), to);
}

/** Up to this many steps a parameter gets a scale point per step (Output has 11, Mix 101). */
constexpr int maxScalePoints = 16;

/** A value in the type the parameter's range states: Turtle's booleans, integers or decimals. */
juce::String turtleValue (ValueType type, double value)
{
    if (type == ValueType::boolean)
        return value > 0.5 ? "true" : "false";
    if (type == ValueType::integer)
        return juce::String (juce::roundToInt (value));
    return turtleDecimal (value);
}

struct ScalePoint
{
    // In the parameter's own units, not the normalised 0 to 1.
    double value;
    juce::String label;
};

/** One point per step, labelled with the parameter's own text; none when the texts cannot tell
        the steps apart (Dump Info shows a blank in both states). */
juce::Array<ScalePoint> scalePointsOf (juce::AudioProcessorParameter& parameter)
{
    juce::Array<ScalePoint> points;
    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (&parameter))
    {
        const auto& range = ranged->getNormalisableRange();
        const bool isBool = parameter.isBoolean();
        const double interval = isBool ? 1.0 : range.interval;
        // An interval of zero means a continuous range, which has no steps to label.
        if (interval <= 0.0)
            return {};
        // Both ends count, hence the 1: a range of 0 to 10 in steps of 1 gives 11 points. Rounding
        // absorbs float error in the division, which could otherwise lose the last step.
        const int steps = (int) std::lround ((range.end - range.start) / interval) + 1;
        if (steps < 2 || steps > maxScalePoints)
            return {};
        juce::StringArray labels;
        for (int i = 0; i < steps; ++i)
        {
            const double value = isBool ? (double) i : range.start + i * interval;
            // getText expects a normalised value, so the step is converted first.
            const auto label = parameter.getText (ranged->convertTo0to1 ((float) value), 1024).trim();
            // One blank or repeated label drops the points already gathered as well, so a
            // parameter has either a full set or none.
            if (label.isEmpty() || labels.contains (label))
                return {};
            labels.add (label);
            points.add ({ value, label });
        }
    }
    return points;
}

// Writes the complete block, including the closing dot and blank line. groupLine is either empty
// or a whole line with its line end, because it is placed directly before the range.
juce::String parameterBlock (juce::AudioProcessorParameter& parameter, const juce::String& id, const juce::String& groupLine)
{
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (&parameter);
    const double minimum = ranged != nullptr ? ranged->getNormalisableRange().start : 0.0;
    const double maximum = ranged != nullptr ? ranged->getNormalisableRange().end : 1.0;
    // getDefaultValue is normalised; converting it puts the default on the same scale as the
    // minimum and maximum.
    const double byDefault = ranged != nullptr ? ranged->convertFrom0to1 (ranged->getDefaultValue()) : parameter.getDefaultValue();
    const auto type = valueTypeOf (parameter);
    // Indexed by the number of the ValueType, so the order here must follow the order of its
    // enumerators.
    static const char* const ranges[] { "atom:Bool", "atom:Int", "atom:Float" };

    juce::String block;
    block << "plug:" << id << "\n"
          << "\ta lv2:Parameter ;\n"
          << "\trdfs:label " << quoted (parameter.getName (1024)) << " ;\n"
          << groupLine << "\trdfs:range " << ranges[(int) type] << " ;\n"
          << "\tlv2:default " << turtleValue (type, byDefault) << " ;\n"
          << "\tlv2:minimum " << turtleValue (type, minimum) << " ;\n"
          << "\tlv2:maximum " << turtleValue (type, maximum);
    // Optional statements bring their own leading semicolon, so the block ends correctly whether
    // or not a unit or scale points follow the maximum.
    if (const auto unit = unitOf (id); unit.isNotEmpty())
        block << " ;\n\tunits:unit " << unit;

    const auto points = scalePointsOf (parameter);
    // The first point opens the property and later ones follow a comma as further objects of it,
    // as in `[ first ] , [ second ]`.
    for (int i = 0; i < points.size(); ++i)
        block << (i == 0 ? " ;\n\tlv2:scalePoint " : " , ") << "[ rdfs:label " << quoted (points[i].label) << " ; rdf:value "
              << turtleValue (type, points[i].value) << " ]";
    return block << " .\n\n";
}

/** The port block of a symbol: from its opening bracket's line to the line that closes it. */
juce::Range<int> portBlock (const juce::String& dsp, const juce::String& symbol)
{
    // Searches back from the symbol to the nearest opening bracket and on to the next closing one.
    // The range starts at the bracket itself and stops before the tab of the closing line, so that
    // line stays outside any replacement.
    const int at = dsp.indexOf ("lv2:symbol " + quoted (symbol) + " ;");
    if (at < 0)
        unexpected ("no port " + symbol);
    const int start = dsp.substring (0, at).lastIndexOf ("[\n");
    const int end = dsp.indexOf (at, "\t]");
    if (start < 0 || end < 0)
        unexpected ("the port " + symbol + " is not a bracketed block");
    return { start, end };
}
} // namespace

ValueType valueTypeOf (const juce::AudioProcessorParameter& parameter)
{
    if (parameter.isBoolean())
        return ValueType::boolean;
    if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter))
    {
        const auto& range = ranged->getNormalisableRange();
        const auto whole = [] (float v) { return v == std::round (v); };
        // Interval, start and end must all be whole, or some step would fall between integers: 0
        // to 10 by 0.5 is decimal, and so is a continuous range with interval 0.
        if (range.interval >= 1.0f && whole (range.interval) && whole (range.start) && whole (range.end))
            return ValueType::integer;
    }
    return ValueType::decimal;
}

juce::String turtleDecimal (double value)
{
    if (! std::isfinite (value))
        unexpected ("a range that is not finite");
    auto text = juce::String (value, 6, false); // six decimals at most, as float parameters carry
    // Zeros are trimmed only after a point; without this test 100 would shrink to 1.
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0");
    if (text.endsWithChar ('.'))
        text << "0";
    if (! text.containsChar ('.'))
        text << ".0";
    // A tiny negative such as -0.0000001 rounds to -0.000000 and is trimmed to -0.0, so the sign
    // is dropped here.
    return text == "-0.0" ? juce::String ("0.0") : text;
}

// Matches the whole ID. An unlisted parameter gives an empty string, and parameterBlock then
// writes no unit.
juce::String unitOf (const juce::String& parameterID)
{
    static const std::pair<const char*, const char*> units[] {
        { "cv_t318_out_s", "units:db" },  { "cv_t318_inout_s", "units:db" },  { "cv_t318_trimout_s", "units:db" },
        { "cv_t318_rls_s", "units:ms" },  { "cv_t318_sc_s", "units:hz" },     { "cv_t318_mix_s", "units:pc" },
        { "cv_t318_link_s", "units:pc" }, { "cv_t318_drvamt_s", "units:pc" },
    };
    for (const auto& [id, unit] : units)
        if (parameterID == id)
            return unit;
    return {};
}

// The parameters supply ranges, defaults and labels, while the group membership is carried over
// from the old text. Each parameter must have an ID and a block in the document.
juce::String rewriteDsp (const juce::String& dsp, const juce::Array<juce::AudioProcessorParameter*>& parameters, const ProductFacts& facts)
{
    auto text = dsp;

    for (auto* parameter : parameters)
    {
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        if (withId == nullptr)
            unexpected ("a parameter without an ID");
        const auto id = withId->getParameterID();
        const auto head = "plug:" + id + "\n\ta lv2:Parameter ;\n";
        const int start = text.indexOf (head);
        // The first dot followed by a blank line after the heading ends the block.
        const int end = text.indexOf (start, " .\n\n");
        if (start < 0 || end < 0)
            unexpected ("no parameter block for " + id);
        const auto old = text.substring (start, end);
        // The group is known only from the generated text, so its line is saved before the block
        // is replaced; a parameter without a group passes an empty string.
        const int groupAt = old.indexOf ("\tpg:group ");
        const auto groupLine = groupAt < 0 ? juce::String() : old.substring (groupAt).upToFirstOccurrenceOf ("\n", true, false);
        // The 4 covers the space, dot and two line ends of the old terminator, which
        // parameterBlock writes again.
        text = text.replaceSection (start, end + 4 - start, parameterBlock (*parameter, id, groupLine));
    }

    // The sidechain group: Ardour names a port group by its rdfs:label.
    text = replaceOnce (text, "plug:input_group_2\n\ta pg:InputGroup ;\n\tlv2:name \"sidechain\" ;\n",
                        "plug:input_group_2\n\ta pg:InputGroup ;\n\tlv2:name " + quoted (facts.sidechainGroup)
                            + " ;\n"
                              "\trdfs:label "
                            + quoted (facts.sidechainGroup) + " ;\n\tpg:sideChainOf plug:input_group_1 ;\n");
    // The symbol is the last statement of these group blocks, so the label goes in front of it and
    // the closing dot stays last.
    for (const auto& [group, label] : { std::pair { "input_group_1", "Input" }, std::pair { "output_group_1", "Output" } })
        text = replaceOnce (text, "\tlv2:symbol \"" + juce::String (group) + "\" .\n",
                            "\trdfs:label \"" + juce::String (label) + "\" ;\n\tlv2:symbol \"" + juce::String (group) + "\" .\n");

    const std::pair<const char*, const char*> portNames[] { { "audio_in_1", "Input L" },     { "audio_in_2", "Input R" },
                                                            { "audio_in_3", "Sidechain L" }, { "audio_in_4", "Sidechain R" },
                                                            { "audio_out_1", "Output L" },   { "audio_out_2", "Output R" } };
    for (const auto& [symbol, name] : portNames)
    {
        // Looked up afresh for each port, because the previous replacement may have shifted the
        // positions.
        const auto block = portBlock (text, symbol);
        auto port = text.substring (block.getStart(), block.getEnd());
        const int nameAt = port.indexOf ("\t\tlv2:name \"");
        if (nameAt < 0)
            unexpected (juce::String ("no name on port ") + symbol);
        // The 3 takes in the space, semicolon and line end, which the replacement supplies itself.
        const int nameEnd = port.indexOf (nameAt, " ;\n") + 3;
        juce::String replacement = "\t\tlv2:name \"" + juce::String (name) + "\" ;\n";
        // Only ports in the second input group become sidechain ports that a host may leave
        // unconnected; the main inputs stay required.
        if (port.contains ("pg:group plug:input_group_2"))
            replacement << "\t\tlv2:portProperty lv2:isSideChain , lv2:connectionOptional ;\n";
        port = port.replaceSection (nameAt, nameEnd - nameAt, replacement);
        text = text.replaceSection (block.getStart(), block.getLength(), port);
    }

    // The plug-in is a project with a licence, in the compressor class; the maintainer's mailbox is a URI.
    text = replaceOnce (text, "\ta lv2:Plugin ;\n",
                        "\ta lv2:Plugin , lv2:CompressorPlugin , doap:Project ;\n\tdoap:license <" + facts.licenseUri + "> ;\n");
    const int mbox = text.indexOf ("\t\tfoaf:mbox <");
    if (mbox < 0)
        unexpected ("no maintainer mailbox");
    // 13 is the length of the searched text up to and including the opening bracket, so the
    // address behind it is kept. A mailbox that already has the scheme is left alone.
    if (! text.substring (mbox).startsWith ("\t\tfoaf:mbox <mailto:"))
        text = text.replaceSection (mbox, 13, "\t\tfoaf:mbox <mailto:");

    // The UI's class lives in manifest.ttl; stated here too, dsp.ttl's ui:ui is in range on its own.
    const int uiAt = text.indexOf ("\tui:ui <");
    if (uiAt < 0)
        unexpected ("no ui:ui on the plug-in");
    // 8 skips the tab, the property and the opening bracket, leaving the bare URI up to the
    // closing bracket.
    const auto uiUri = text.substring (uiAt + 8).upToFirstOccurrenceOf (">", false, false);
    return text.trimEnd() + "\n\n<" + uiUri + ">\n\ta ui:X11UI .\n";
}

// Each of the three edits runs only when needed: a manifest with no preset, or with a name or
// version already stated, keeps that part as it is.
juce::String rewriteManifest (const juce::String& manifest, const juce::String& dsp, const ProductFacts& facts)
{
    auto text = manifest;
    const int start = text.indexOf ("\ta pset:Preset ;");
    if (start >= 0)
    {
        // Adding 1 moves from the line end to the opening bracket of the subject. It also turns a
        // failed search, -1, into 0, which is why the check below refuses 0 as well.
        const int blockStart = text.substring (0, start).lastIndexOf ("\n<") + 1;
        const int blockEnd = text.indexOf (start, " ] .\n");
        // A further preset after this block is refused, since only one is removed.
        if (blockStart <= 0 || blockEnd < 0 || text.indexOf (blockEnd, "pset:Preset") >= 0)
            unexpected ("the program preset of manifest.ttl");
        text = text.replaceSection (blockStart, blockEnd + 5 - blockStart, {}).trimEnd() + "\n";
    }
    if (! text.contains ("doap:name"))
    {
        text = replaceOnce (text, "@prefix lv2:", "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n@prefix lv2:");
        // The replacement keeps the plug-in line it searched for, so the version edit below can
        // find the same anchor again.
        text = replaceOnce (text, "\ta lv2:Plugin ;\n", "\ta lv2:Plugin ;\n\tdoap:name " + quoted (facts.productName) + " ;\n");
    }
    if (! text.contains ("lv2:minorVersion"))
    {
        // Whole lines are copied, with their tab and line end, so the manifest states the same
        // version as dsp.ttl.
        juce::String versions;
        for (const char* property : { "lv2:minorVersion", "lv2:microVersion" })
        {
            const auto line = "\t" + juce::String (property) + " ";
            const int at = dsp.indexOf (line);
            if (at < 0)
                unexpected (juce::String ("no ") + property + " in dsp.ttl");
            versions << dsp.substring (at).upToFirstOccurrenceOf ("\n", true, false);
        }
        text = replaceOnce (text, "\ta lv2:Plugin ;\n", "\ta lv2:Plugin ;\n" + versions);
    }
    return text;
}

juce::String rewriteUi (const juce::String& ui)
{
    // Takes the resize features out of two lists. The item left at the end of the first list gets
    // the semicolon in place of its comma, and the second list keeps only its options entry. Each
    // list must match exactly once, in this order of items.
    auto text = replaceOnce (ui, "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n", "\t\topts:interface ;\n");
    return replaceOnce (text, "\t\tui:resize ,\n\t\topts:interface ,\n\t\topts:options ;", "\t\topts:options ;");
}
} // namespace t318::lv2ttl
