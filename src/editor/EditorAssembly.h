// Builds the plug-in's editor: the three pages from their layouts with their callbacks and
// decorations, then the top editor that shows the page of the current drum type. Message thread.
#pragma once

#include "editor/VortaneEditor.h"

#include <memory>

/** A complete top editor, showing the page of the current type, its graphs primed and its timer
    running. The host's editor request wraps it in the scaling wrapper. */
std::unique_ptr<VortaneEditor> createVortaneEditor (VortaneProcessor&);
