/*
 * Keeps the names of logged events up to Firebase's recording limit; later ones are dropped.
 */
#include "platform/services/Facebook.h"

#include "platform/services/Firebase.h"

namespace engine {

void Facebook::Record(std::string_view name) {
    if (m_Events.size() < Firebase::MAX_RECORDED_EVENTS)
        m_Events.emplace_back(name);
}

} // namespace engine
