// Drawing of the neon backdrop into its cache. Message thread only.
#include "cdl/ui/NeonBackdrop.h"

#include "cdl/ui/Palette.h"

#include <cmath>
#include <cstdlib>

namespace cdl
{
namespace
{
    const juce::Colour kViolet { 0xFFB45CFF }; // the backdrop's own violet
    // Scales the alpha of every glow and wave fan, so the whole backdrop brightens or dims
    // together.
    constexpr float kIntensity = 0.55f;
    constexpr float kCacheScale = 2.0f; // sharp on high-density displays

    juce::Colour faded (juce::Colour c, float alpha)
    {
        return c.withAlpha (alpha);
    }

    // The radial gradient reaches transparent at radius, with a stop at 30 % of the alpha halfway.
    // It fills the whole area, but only the circle round the centre shows.
    void glow (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> centre, float radius, juce::Colour colour, float alpha)
    {
        juce::ColourGradient gradient (faded (colour, alpha), centre, colour.withAlpha ((juce::uint8) 0), centre.translated (radius, 0.0f), true);
        gradient.addColour (0.5, faded (colour, 0.3f * alpha));
        g.setGradientFill (gradient);
        g.fillRect (area);
    }

    /** A fan of N wave lines from p0 to p1, bulging apart in between. */
    struct WaveFamily
    {
        juce::Point<float> p0, p1;
        float amplitude, cycles, phase;
        int count;
        float spread, alpha;

        juce::Point<float> at (int line, float t) const
        {
            const auto pi = juce::MathConstants<float>::pi;
            const auto u = p1 - p0;
            const auto normal = juce::Point<float> (-u.y, u.x) / juce::jmax (u.getDistanceFromOrigin(), 1.0f);
            const auto b = (float) line / (float) (count - 1);
            const auto envelope = std::pow (juce::jmax (std::sin (pi * t), 0.0f), 1.3f);
            const auto wave = amplitude * envelope * std::sin (2.0f * pi * cycles * t + phase + 0.9f * b);
            const auto offset = (b - 0.5f) * spread * envelope * (1.0f + 0.35f * std::sin (5.0f * t + 2.0f * b));
            return p0 + u * t + normal * (wave + offset);
        }

        juce::Path line (int index, int steps) const
        {
            juce::Path path;
            path.startNewSubPath (at (index, 0.0f));
            for (int k = 1; k <= steps; ++k)
                path.lineTo (at (index, (float) k / (float) steps));
            return path;
        }

        // Runs along one line forward and the next one back, closing a ribbon between two
        // neighbours.
        juce::Path band (int first) const
        {
            constexpr int steps = 120;
            auto path = line (first, steps);
            for (int k = steps; k >= 0; --k)
                path.lineTo (at (first + 1, (float) k / (float) steps));
            path.closeSubPath();
            return path;
        }

        juce::ColourGradient lineGradient (bool bright, float glowFactor) const
        {
            const auto stop = [glowFactor] (juce::Colour c, float a)
            { return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (faded (c, a).getAlpha() * glowFactor))); };
            juce::ColourGradient gradient (stop (kCyan, (bright ? 0.9f : 0.45f) * alpha), p0, stop (kViolet, (bright ? 1.0f : 0.6f) * alpha), p1, false);
            gradient.addColour (0.45, stop (kViolet.interpolatedWith (kCyan, 0.35f), (bright ? 1.0f : 0.5f) * alpha));
            return gradient;
        }

        void draw (juce::Graphics& g) const
        {
            g.setGradientFill (juce::ColourGradient (faded (kCyan, 0.1f * alpha), p0, faded (kViolet, 0.16f * alpha), p1, false));
            // Ribbons fill pairs (0,1), (2,3), (4,5) for six lines; an odd count leaves its last
            // line without one.
            for (int first = 0; first + 1 < count; first += 2)
                g.fillPath (band (first));

            for (int i = 0; i < count; ++i)
            {
                const bool bright = i == 0 || i == 3;
                const auto path = line (i, 160);
                if (bright)
                {
                    g.setGradientFill (lineGradient (true, 0.16f));
                    g.strokePath (path, juce::PathStrokeType (5.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
                }
                g.setGradientFill (lineGradient (bright, 1.0f));
                g.strokePath (path, juce::PathStrokeType (bright ? 1.3f : 0.7f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            }
        }
    };

    void drawBackdrop (juce::Graphics& g, juce::Rectangle<float> area)
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const auto right = area.getRight(), bottom = area.getBottom();

        // The glow centres sit near or beyond the area's corners, so mostly their outer parts fall
        // inside.
        glow (g, area, { x - 40.0f, bottom - 125.0f }, 200.0f, kCyan, 0.18f * kIntensity);
        glow (g, area, { x + 30.0f, bottom - 35.0f }, 230.0f, kViolet, 0.32f * kIntensity);
        glow (g, area, { right - 90.0f, y - 40.0f }, 250.0f, kViolet, 0.24f * kIntensity);
        glow (g, area, { right - 300.0f, y - 60.0f }, 200.0f, kCyan, 0.08f * kIntensity);

        // Fades the bottom 44 pixels into the background colour.
        g.setGradientFill (juce::ColourGradient (kBg.withAlpha ((juce::uint8) 0), 0.0f, bottom - 44.0f, kBg, 0.0f, bottom - 2.0f, false));
        g.fillRect (x, bottom - 44.0f, w, 44.0f);

        WaveFamily { { x - 50.0f, bottom - 90.0f }, { x + 186.0f, bottom - 14.0f }, 10.0f, 0.62f, 2.5f, 6, 34.0f, 0.85f * kIntensity }.draw (g);
        WaveFamily { { right - 330.0f, y + 34.0f }, { right + 40.0f, y + 2.0f }, 11.0f, 1.0f, 0.3f, 6, 16.0f, 0.8f * kIntensity }.draw (g);

        // Darkens the middle of the 190-wide left panel, where the page draws its logo.
        const juce::Point<float> pool (x + 95.0f, y + h / 2.0f);
        // The pool reaches transparent 135 pixels out, with a stop at 0.62 that keeps it dark well
        // past the logo.
        juce::ColourGradient shade (kBg.withAlpha ((juce::uint8) 0xEB), pool, kBg.withAlpha ((juce::uint8) 0), pool.translated (135.0f, 0.0f), true);
        shade.addColour (0.62, kBg.withAlpha ((juce::uint8) 0xCC));
        g.setGradientFill (shade);
        g.fillRect (area);
    }
} // namespace

bool neonBackdropRequested()
{
    return std::getenv ("CDL_NEON") != nullptr;
}

void NeonBackdrop::paint (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;

    // The cache is keyed only on size: an area that moves but keeps its size reuses the image,
    // since it is drawn relative to the area's corner.
    const auto width = (int) kCacheScale * area.getWidth(), height = (int) kCacheScale * area.getHeight();
    if (rendered.isNull() || rendered.getWidth() != width || rendered.getHeight() != height)
    {
        rendered = juce::Image (juce::Image::ARGB, width, height, true);
        juce::Graphics cacheGraphics (rendered);
        // Drawn in the area's own coordinates, with its top-left corner at the image's origin.
        cacheGraphics.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (kCacheScale));
        drawBackdrop (cacheGraphics, area.toFloat());
    }

    // Halves the image back to the area's size and moves it to the area's position.
    g.drawImageTransformed (rendered, juce::AffineTransform::scale (1.0f / kCacheScale).translated ((float) area.getX(), (float) area.getY()));
}
} // namespace cdl
