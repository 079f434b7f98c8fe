/*
 * Keeps the process-wide registry pointer: the constructor claims it, the destructor gives it up,
 * and Instance() makes a registry when none has claimed it yet.
 */
#include "screenmgr/ServiceLocator.h"

#include "platform/core/TypeName.h"

namespace ScreenMgr {

ServiceLocator* ServiceLocator::s_instance = nullptr;

ServiceLocator::ServiceLocator() {
    if (s_instance)
        throw CannotHaveTwoInstancesException(
            "There can be only one instance of a the Services class. It is a singleton...");
    s_instance = this;
}

ServiceLocator::~ServiceLocator() {
    if (s_instance == this)
        s_instance = nullptr;
}

ServiceLocator& ServiceLocator::Instance() {
    // Owned here unless the program made the first registry itself.
    static std::unique_ptr<ServiceLocator> owned;
    // A registry the program constructed earlier is returned as it is, and `owned` stays empty.
    if (!s_instance)
        owned.reset(new ServiceLocator());
    return *s_instance;
}

std::string ServiceLocator::TypeName(const std::type_info& type) {
    return engine::TypeName(type);
}

} // namespace ScreenMgr
