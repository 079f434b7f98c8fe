// A process-wide registry of services by type: the screen manager registers itself here so
// that code without a reference can reach it. Engine objects are held weakly: a destroyed
// service reads as missing and no longer blocks a new registration of its type.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/Object.h"
#include "screenmgr/Exceptions.h"

namespace ScreenMgr {

class ServiceLocator {
public:
    struct Entry {
        void* service = nullptr;
        // Set for engine objects: the service counts as missing once it is released.
        std::shared_ptr<engine::LifeToken> life;

        bool alive() const { return service && (!life || life->alive); }
    };

    // The first registry object becomes the one instance; a second one fails.
    ServiceLocator();
    ~ServiceLocator();
    ServiceLocator(const ServiceLocator&) = delete;
    ServiceLocator& operator=(const ServiceLocator&) = delete;

    // The single registry, created on first use.
    static ServiceLocator& Instance();

    // Stores `service` under T. Without overwrite, a live service already stored under T
    // fails with ServiceAlreadyRegisteredException.
    template <typename T> void Register(T* service, bool overwrite = false) {
        const std::type_index key(typeid(T));
        auto it = services.find(key);
        if (!overwrite && it != services.end() && it->second.alive())
            throw ServiceAlreadyRegisteredException("A service of that name (" +
                                                    TypeName(typeid(T)) +
                                                    ")  has already been registered!");
        Entry entry;
        entry.service = service;
        if constexpr (std::is_base_of_v<engine::Object, T>)
            if (service)
                entry.life = service->Life();
        services[key] = std::move(entry);
    }

    // The service stored under T; none when there is none or it has been destroyed.
    template <typename T> T* Get() const {
        auto it = services.find(std::type_index(typeid(T)));
        return it != services.end() && it->second.alive() ? static_cast<T*>(it->second.service)
                                                          : nullptr;
    }

    // The type's full name as written in code ("ScreenMgr::ScreenManager").
    static std::string TypeName(const std::type_info& type);

    std::unordered_map<std::type_index, Entry> services;

private:
    static ServiceLocator* s_instance;
};

} // namespace ScreenMgr
