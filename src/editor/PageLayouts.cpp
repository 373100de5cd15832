// The three layout descriptions. Kick, Snare and Tom share the drum page, whose two rows of 11
// cells are written one per line; its empty cell "_" holds the top editor's polarity button.
#include "editor/PageLayouts.h"

namespace vortane
{
const PageDesign& pageDesign (Page page)
{
    // clang-format off
    static const PageDesign designs[pageCount] {
        { { "!bypass",
            "~type", "learn", "note", "[gate>gatebyp", "range", "hiclose>hibyp]", "[clean>cleanbyp", "cleanf", "cleanq]", "_", "out",
            "[sub>subbyp", "body>bodybyp", "bodyw]", "[att>attbyp", "attf", "attq]", "[air>airbyp", "airf]", "[bodyc>bodycbyp", "punch>punchbyp", "power>powerbyp]" },
          "Gate", 40.0f, 11, 10.0f },
        { { "!bypass", "~type", "learn", "hpf>hpfbyp", "[cthr", "~cratio", "cfast", "crel", "cmake>cmakeauto]", "out" },
          "GR", 20.0f, 10, 5.0f },
        { { "!bypass", "~type", "learn", "hpf>hpfbyp", "lpf>lpfbyp", "[cthr", "~rratio", "cfast", "crel", "cmake>cmakeauto]", "out" },
          "GR", 20.0f, 11, 5.0f },
    };
    // clang-format on
    return designs[page];
}
} // namespace vortane
