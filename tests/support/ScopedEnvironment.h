// Sets or removes one environment variable for a scope and puts the old value back, for tests
// of code that reads the environment. Test thread only.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vortane::test
{
class ScopedEnvironmentVariable
{
public:
    /** A null value removes the variable. */
    ScopedEnvironmentVariable (const char* variableName, const char* value) :
        name (variableName)
    {
        if (const char* old = std::getenv (variableName))
            saved = old;
        set (value);
    }

    ~ScopedEnvironmentVariable() { set (saved ? saved->c_str() : nullptr); }

    ScopedEnvironmentVariable (const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator= (const ScopedEnvironmentVariable&) = delete;

private:
    void set (const char* value) const
    {
        if (value != nullptr)
            ::setenv (name.c_str(), value, 1);
        else
            ::unsetenv (name.c_str());
    }

    std::string name;
    std::optional<std::string> saved;
};
} // namespace vortane::test
