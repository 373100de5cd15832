// Message thread: called once per editor window the host opens.
#include "editor/EditorAssembly.h"

#include "cdl/ui/Palette.h"
#include "editor/EditorColours.h"
#include "editor/PageCallbacks.h"
#include "engine/VortaneProcessor.h"

namespace
{
using vortane::Page;

// Spectrum steps taken before the first paint, so the graphs open on a settled spectrum.
constexpr int kPrimingSteps = 12;
// Full scale of the makeup arc around the compressor pages' makeup knob.
constexpr float kMakeupMeterFullScaleDb = 20.0f;

std::unique_ptr<cdl::Editor>
makePage (VortaneProcessor& p, Page page, vortane::Level meterLevel, vortane::Text meterText)
{
    const auto& design = vortane::pageDesign (page);
    // Each page is built from its page design; tickStep is copied after construction.
    auto editor = std::make_unique<cdl::Editor> (p,
                                                 p.apvts,
                                                 design.layout,
                                                 vortane::kPageTitle,
                                                 design.meterCaption,
                                                 std::move (meterLevel),
                                                 design.meterRange,
                                                 std::move (meterText),
                                                 design.maxColumns);
    editor->tickStep = design.tickStep;
    return editor;
}

std::unique_ptr<cdl::Editor> makeDrumPage (VortaneProcessor& p)
{
    // The drum page has no meter text, only the meter level. The gate knob's threshold mark
    // follows the last hit.
    auto page = makePage (p, vortane::drumPage, vortane::drumPageMeterLevel (p), {});
    page->setButtonStatus ("learn", vortane::drumPageLearnStatus (p));
    page->setAccent ("bodyc", cdl::kOrange);
    page->setAccent ("power", vortane::kViolet);
    page->setAccent ("punch", vortane::kYellow);
    page->addMiniToggle ("punch", "punchl", "LONG");
    page->addMiniToggle ("gate", "gatefast", "FAST");
    page->knobThresholds.push_back ({ "gate", vortane::gateHitMark (p), 0.0f });
    return page;
}

std::unique_ptr<cdl::Editor>
makeCompressorPage (VortaneProcessor& p, Page which, const std::shared_ptr<vortane::Hold>& hold)
{
    // One hold feeds both the meter text and the meter marker of this page.
    auto page =
        makePage (p, which, vortane::compPageMeterLevel (p), vortane::heldReductionText (p, hold));
    page->setButtonStatus ("learn", vortane::compPageLearnStatus (p));
    page->meterMarker = vortane::heldReductionMarker (p, hold);
    page->addKnobLevel ("cthr", vortane::compLevel (p));
    page->addKnobMeter ("cmake", vortane::makeupMeter (p), kMakeupMeterFullScaleDb);
    return page;
}
} // namespace

std::unique_ptr<VortaneEditor> createVortaneEditor (VortaneProcessor& p)
{
    VortaneEditor::Pages pages;
    pages[vortane::drumPage] = makeDrumPage (p);
    {
        // Both compressor pages hold the same peak; it goes with the last of them.
        const auto hold = std::make_shared<vortane::Hold>();
        pages[vortane::overheadPage] = makeCompressorPage (p, vortane::overheadPage, hold);
        pages[vortane::roomPage] = makeCompressorPage (p, vortane::roomPage, hold);
    }

    auto editor = std::make_unique<VortaneEditor> (p, std::move (pages));
    // The page opening first is chosen from the raw value of the "type" parameter.
    editor->show (pageForType (p.apvts.getRawParameterValue ("type")->load()));

    // Both graphs are computed before startFollowing, so this priming runs ahead of their own
    // ticks.
    for (int i = 0; i < kPrimingSteps; ++i)
    {
        editor->getDrumEqGraph().compute();
        editor->getFreeEqGraph().compute();
    }

    editor->startFollowing();
    return editor;
}
