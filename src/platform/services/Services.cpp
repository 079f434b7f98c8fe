/*
 * Holds the one Services instance, built on the first Current() call.
 */
#include "platform/services/Services.h"

namespace engine {

Services& Services::Current() {
    static Services services;
    return services;
}

} // namespace engine
