// t318-artwork: draws every image of the plug-in's panel into PNG files, with JUCE's software renderer
// and no display. Run by the build; `--gallery` turns the written images into contact sheets for review.
//
//   t318-artwork --fonts <regular> <medium> <semibold> <bold> <condensed> <condensed-bold> --out <folder>
//   t318-artwork --fonts ... --gallery <artwork folder> <gallery folder>
//   t318-artwork --crop <png> <x> <y> <w> <h> <out png> [zoom]     (a close look at part of an image)
//   t318-artwork --pixel <png> <x> <y>                              (one pixel's ARGB)

#include "Generator.h"
#include "editor/looks/FramePack.h"

#include <iostream>

namespace
{
// Returns null for a file that can't be read or is empty; main() checks for that and stops before
// drawing.
juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() == 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream opens an existing file at its end, so without this a second run would
    // append the new PNG after the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

bool writeFramePack (const juce::Image& strip, int frames, const juce::File& file)
{
    const auto pack = t318::framepack::write (strip, frames);
    return pack.getSize() > 0 && file.replaceWithData (pack.getData(), pack.getSize());
}

int usage()
{
    std::cerr << "usage: t318-artwork --fonts <regular> <medium> <semibold> <bold> <condensed> <condensed-bold>"
                 " (--out <folder> | --gallery <artwork folder> <gallery folder>)\n";
    // Exit code 2 marks a wrong command line, whereas failed work returns 1.
    return 2;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // A 1:1 (or zoomed) crop of a PNG, for looking closely at the art.
    if (args[0] == "--crop" && args.size() >= 7)
    {
        const auto image = juce::ImageFileFormat::loadFrom (juce::File (args[1]));
        const juce::Rectangle<int> area (args[2].getIntValue(), args[3].getIntValue(), args[4].getIntValue(), args[5].getIntValue());
        const auto zoom = args.size() > 7 ? args[7].getIntValue() : 1;
        juce::Image out (juce::Image::ARGB, area.getWidth() * zoom, area.getHeight() * zoom, true);
        juce::Graphics g (out);
        g.fillAll (juce::Colour (0xff808080));
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImage (image.getClippedImage (area), out.getBounds().toFloat());
        return writePng (out, juce::File (args[6])) ? 0 : 1;
    }

    if (args[0] == "--pixel" && args.size() >= 4)
    {
        const auto image = juce::ImageFileFormat::loadFrom (juce::File (args[1]));
        const auto c = image.getPixelAt (args[2].getIntValue(), args[3].getIntValue());
        std::cout << c.toDisplayString (true) << "\n";
        return 0;
    }

    const auto fontsAt = args.indexOf ("--fonts");
    if (fontsAt < 0 || fontsAt + 6 >= args.size())
        return usage();

    auto& fonts = art::Fonts::get();
    juce::Typeface::Ptr* slots[] {
        &fonts.regular, &fonts.mediumWeight, &fonts.semiBold, &fonts.bold, &fonts.condensed, &fonts.condensedBold
    };
    for (int i = 0; i < 6; ++i)
    {
        const juce::File file (args[fontsAt + 1 + i]);
        *slots[i] = loadTypeface (file);
        if (*slots[i] == nullptr)
        {
            std::cerr << "t318-artwork: cannot read the font " << file.getFullPathName() << "\n";
            return 1;
        }
    }

    if (const auto at = args.indexOf ("--gallery"); at >= 0 && at + 2 < args.size())
        return art::writeGallery (juce::File (args[at + 1]), juce::File (args[at + 2]));

    const auto outAt = args.indexOf ("--out");
    if (outAt < 0 || outAt + 1 >= args.size())
        return usage();
    const juce::File folder (args[outAt + 1]);
    if (! folder.createDirectory())
    {
        std::cerr << "t318-artwork: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const auto started = juce::Time::getMillisecondCounterHiRes();
    for (const auto& item : art::catalogue())
    {
        art::PrintCheck::currentImage() = item.fileName + "\t" + juce::String (item.frames);
        auto image = item.make();
        // The backgrounds are opaque: without alpha the program decodes them straight into its own format.
        if (item.fileName.startsWith ("background_"))
            image = image.convertedToFormat (juce::Image::RGB);
        if (image.getWidth() != item.width || image.getHeight() != item.height || item.height % item.frames != 0)
        {
            std::cerr << "t318-artwork: " << item.fileName << " came out " << image.getWidth() << " x " << image.getHeight() << ", not "
                      << item.width << " x " << item.height << "\n";
            return 1;
        }
        if (! writePng (image, folder.getChildFile (item.fileName)))
        {
            std::cerr << "t318-artwork: cannot write " << item.fileName << "\n";
            return 1;
        }
        // Strips are embedded frame by frame, so the program decodes only the frames it shows.
        if (item.frames > 1 && ! writeFramePack (image, item.frames, folder.getChildFile (item.fileName).withFileExtension ("frames")))
        {
            std::cerr << "t318-artwork: cannot write the frames of " << item.fileName << "\n";
            return 1;
        }
    }
    if (const auto& failures = art::PrintCheck::failures(); ! failures.isEmpty())
    {
        std::cerr << "t318-artwork: print too small to read at the design size:\n  " << failures.joinIntoString ("\n  ") << "\n";
        return 1;
    }
    // Where every legend lies, for the tests that measure the print in the images.
    if (! folder.getChildFile ("print_layout.txt").replaceWithText (art::PrintCheck::layout().joinIntoString ("\n") + "\n"))
    {
        std::cerr << "t318-artwork: cannot write print_layout.txt\n";
        return 1;
    }
    std::cout << "t318-artwork: images written in " << juce::String ((juce::Time::getMillisecondCounterHiRes() - started) / 1000.0, 1)
              << " s\n";
    return 0;
}
