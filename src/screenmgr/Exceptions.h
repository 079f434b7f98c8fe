// The programming errors the screen framework reports: a look-up of a screen that is not
// registered (or missing), a list that was not given, and misuse of the service registry.
// They carry the exact texts the framework promises, so callers and tests can match them.
#pragma once

#include <stdexcept>
#include <string>

namespace ScreenMgr {

// A screen name that is not in the registry, or a screen that is missing.
class KeyNotFoundException : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A required argument that was not given; paramName() names it.
class ArgumentNullException : public std::invalid_argument {
public:
    explicit ArgumentNullException(std::string paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
          m_paramName(std::move(paramName)) {}
    const std::string& paramName() const { return m_paramName; }

private:
    std::string m_paramName;
};

// A second registration of a service type without overwrite.
class ServiceAlreadyRegisteredException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A second service registry object.
class CannotHaveTwoInstancesException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace ScreenMgr
