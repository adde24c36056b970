// Resident memory that an open editor's images add, for the first and the second editor of a process.
// Each editor holds an Artwork and asks for every image it draws when it opens; the second editor
// should add next to nothing, because the store decodes each image once per process.
// Run: build/bench/t318_artwork_memory   (or make artwork-memory)

#include "editor/looks/Artwork.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
long residentKiB()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stol (line.substr (6));
    return -1;
}

/** What an open stereo editor draws: every look's strip, the meters, the backgrounds it shows at once
    (not the mono one), the Match label and the about box's logo. */
std::vector<t318::Filmstrip> openEditor (const t318::Artwork& artwork)
{
    std::vector<t318::Filmstrip> held;
    for (int type : { 1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 14 })
        held.push_back (artwork.knobStrip (type));
    held.push_back (artwork.knobStrip (17, 1));
    for (int type : { 2, 3, 16, 17, 18, 21, 22, 35, 37, 39, 40, 41, 42, 43, 44 })
        held.push_back (artwork.buttonStrip (type));
    for (auto name : { "needle_black", "needle_red", "arc_vu", "arc_peak", "gr_column_1", "gr_column_2", "background_main", "face_peak",
                       "match_label", "about_logo" })
        held.push_back (artwork.strip (name));
    for (const auto& s : held)
        if (! s.isValid())
            std::fprintf (stderr, "missing image\n");
    return held;
}
} // namespace

int main()
{
    const auto mib = [] (double kib) { return kib / 1024.0; };
    const auto before = residentKiB();

    auto first = std::make_unique<t318::Artwork>();
    const auto firstImages = openEditor (*first);
    const auto afterFirst = residentKiB();
    const auto bytesFirst = first->decodedBytes();

    auto second = std::make_unique<t318::Artwork>();
    const auto secondImages = openEditor (*second);
    const auto afterSecond = residentKiB();
    const auto bytesSecond = second->decodedBytes();

    std::printf ("Images of an open editor (decoded once per process, shared by every editor)\n");
    std::printf ("                     resident added   decoded pixels held by the store\n");
    std::printf ("first editor         %8.1f MiB     %8.1f MiB\n", mib ((double) (afterFirst - before)),
                 (double) bytesFirst / (1024.0 * 1024.0));
    std::printf ("second editor        %8.1f MiB     %8.1f MiB (total)\n", mib ((double) (afterSecond - afterFirst)),
                 (double) bytesSecond / (1024.0 * 1024.0));
    return 0;
}
