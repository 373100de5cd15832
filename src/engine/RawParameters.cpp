/*
 * Fills each RawParameters member named in the parameter table by looking up that row's ID once.
 */
#include "engine/RawParameters.h"

#include "engine/ParameterTable.h"

namespace vortane
{
void RawParameters::bind (const Lookup& rawValueOf)
{
    for (const auto& spec : parameterSpecs())
    {
        if (spec.raw != nullptr)
        {
            // Assigns through the row's pointer-to-member; the assertion catches an ID the lookup
            // cannot find.
            this->*(spec.raw) = rawValueOf (spec.id);
            jassert (this->*(spec.raw) != nullptr);
        }
    }
}
} // namespace vortane
