// Finds a control of a built editor page by its parameter ID. Message thread.
#pragma once

#include "cdl/ui/page/Editor.h"

#include <stdexcept>
#include <string>

namespace vortane::test
{
/** The first control of the page bound to parameter id; throws when there is none. */
inline cdl::Editor::Control& pageControl (const cdl::Editor& page, const char* id)
{
    for (auto* c : page.controls)
        if (c->paramId == id)
            return *c;
    throw std::runtime_error (std::string ("no control ") + id);
}
} // namespace vortane::test
