#pragma once
// A stream the NRBF reader refuses, or a graph the writer cannot store.

#include <stdexcept>
#include <string>

namespace engine {

class NrbfError : public std::runtime_error {
public:
    explicit NrbfError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
