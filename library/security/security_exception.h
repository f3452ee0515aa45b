#pragma once
// The error the cipher helpers raise: a bad key, a text that does not decipher, a file that
// cannot be read or written. Messages never hold a key, an IV or any plain or cipher text.

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace VelPlugin::Security {

using Bytes = std::vector<std::uint8_t>;

class SecurityException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace VelPlugin::Security
