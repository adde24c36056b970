// Favourites and settings shared by instances: two processors on one library, and two processes at once.
// Each change re-reads the store and applies only itself, so nobody's stars or settings are lost.
#include "presets/PresetFixture.h"
#include "processor/Locations.h"
#include "processor/PropertiesStore.h"
#include "processor/UserSettings.h"
#include "support/ChildTest.h"

#include <thread>

using namespace t318::presets;

namespace
{
constexpr const char* homeVariable = "T318_SHARED_HOME";
constexpr const char* tagVariable = "T318_SHARED_TAG";
// The child's loop and the parent's expected total of 2 * 40 = 80 both use this count, so they
// change together.
constexpr int starsPerProcess = 40;

// Builds a new Favourites for each call, so the result shows what was stored and not what an
// instance under test holds in memory.
juce::StringArray storedFavourites() { return Favourites().getPaths(); }

// Only builds a path; nothing here creates the preset, so the tests star names without a file
// behind them.
juce::File presetNamed (const juce::String& name)
{
    return t318::locations::presetLibraryRoot().getChildFile ("Shared").getChildFile (name + presetExtension);
}
} // namespace

TEST (SharedStores, TwoProcessorsStarAndUnstarInTurnAndEveryStarSurvives)
{
    support::wipeHome();
    auto first = support::makeProcessor();
    auto second = support::makeProcessor();
    PresetManager a (*first), b (*second); // each with its own favourites, read when the browser opened

    juce::StringArray expected;
    struct Step
    {
        // A reference, not a copy: the trace message finds out who acts by comparing this address
        // with that of `a`.
        PresetManager& who;
        const char* preset;
        bool star;
    };
    // The two instances strictly alternate, so each change follows one the other made. The last
    // step has b unstar A2, which a had starred. B2, B3, A3 and A4 remain, in that order.
    const Step steps[] = {
        { a, "A1", true }, { b, "B1", true }, { a, "A2", true },  { b, "B2", true }, { a, "A1", false },
        { b, "B3", true }, { a, "A3", true }, { b, "B1", false }, { a, "A4", true }, { b, "A2", false },
    };
    for (const auto& step : steps)
    {
        const auto file = presetNamed (step.preset);
        SCOPED_TRACE (juce::String (&step.who == &a ? "first " : "second ") + (step.star ? "stars " : "unstars ") + step.preset);
        ASSERT_TRUE (step.star ? step.who.getFavourites().add (file) : step.who.getFavourites().remove (file));
        if (step.star)
            expected.addIfNotAlreadyThere (file.getFullPathName());
        else
            expected.removeString (file.getFullPathName());

        // The comparison includes the order: a new star goes to the end, and a removal leaves the
        // others in their sequence.
        EXPECT_EQ (storedFavourites(), expected) << "the store on disk";
        EXPECT_EQ (step.who.getFavourites().getPaths(), expected) << "the instance that changed it";
    }

    // The other instance shows the other's stars as soon as it lists again.
    a.showFolder (presetNamed ("x").getParentDirectory());
    EXPECT_EQ (a.getFavourites().getPaths(), expected);
}

TEST (SharedStores, SettingsWrittenByAnotherInstanceStay)
{
    support::wipeHome();
    const t318::PropertiesStore other (t318::locations::userSettingsFile(), "Settings", "settings file");
    ASSERT_TRUE (other.update ([] (t318::PropertiesStore::Values& v) { v.set ("tooltip_on", "1"); }));

    // The value in memory now contradicts the stored "1". If the next write saved everything this
    // process holds, tooltip_on would change and the last check would fail.
    t318::UserSettings::tooltipsOn = 0; // this process read the file before the other wrote it
    t318::UserSettings::writeIoMeterMode (2);
    const auto values = other.read();
    EXPECT_EQ (values.get ("iometer_mode"), "2");
    EXPECT_EQ (values.get ("tooltip_on"), "1") << "the other instance's key was kept";
}

TEST (SharedStores, TwoProcessesStarringAtOnceLoseNothing)
{
    support::wipeHome();
    const auto home = support::home().getFullPathName().toStdString();
    // Sized before the threads start and not resized later, so each thread can fill its own
    // element through the reference without a lock.
    std::vector<support::ChildRun> runs (2);
    std::vector<std::thread> children;
    for (size_t i = 0; i < runs.size(); ++i)
        children.emplace_back ([&runs, &home, i] {
            runs[i] = support::runChildTest ("DISABLED_SharedStoresChild.Stars",
                                             { { homeVariable, home }, { tagVariable, std::to_string (i) } });
        });
    // Both children must end before their results and the store are read; destroying a thread that
    // is still joinable would also terminate the program.
    for (auto& child : children)
        child.join();

    for (const auto& run : runs)
    {
        ASSERT_TRUE (run.started) << run.output;
        EXPECT_EQ (run.exitCode, 0) << run.output;
    }
    const auto stored = storedFavourites();
    EXPECT_EQ (stored.size(), 2 * starsPerProcess);
    for (int tag = 0; tag < 2; ++tag)
        for (int i = 0; i < starsPerProcess; ++i)
            EXPECT_TRUE (stored.contains (presetNamed (juce::String (tag) + "-" + juce::String (i)).getFullPathName())) << tag << "-" << i;
}

// GoogleTest leaves out suites with the DISABLED_ prefix unless told to run them, so a normal run
// does not start this half on its own.
TEST (DISABLED_SharedStoresChild, Stars)
{
    const auto home = support::childTestEnvironment (homeVariable);
    // Without the parent's variable the test stops here, before HOME is changed or a favourite is
    // stored.
    if (home.empty())
        GTEST_SKIP() << "runs only as a child of SharedStores.TwoProcessesStarringAtOnceLoseNothing";
    ::setenv ("HOME", home.c_str(), 1);
    const auto tag = juce::String (std::getenv (tagVariable));

    // Created only after HOME points to the parent's test home. The tag keeps the names apart: one
    // child adds 0-0 to 0-39, the other 1-0 to 1-39.
    Favourites favourites;
    for (int i = 0; i < starsPerProcess; ++i)
        ASSERT_TRUE (favourites.add (presetNamed (tag + "-" + juce::String (i))));
}
