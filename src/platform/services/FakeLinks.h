// The links service for tests.
#pragma once

#include <string>
#include <vector>

#include "platform/services/Links.h"

namespace engine {

// Records every address and accepts it unless told to refuse; moves no focus.
class FakeLinks : public Links {
public:
    Status Open(std::string url) override {
        asked.push_back(url);
        if (refuse)
            return Status::Failed("refused");
        Record(std::move(url));
        return {};
    }

    bool refuse = false;
    std::vector<std::string> asked;
};

} // namespace engine
