// The parts of the web delivery address.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TUploadTarget {
  std::string Scheme;
  std::string User;
  std::string Password;
  std::string Host;
  std::uint16_t Port = 0;  // 0 when the address names none
  std::string Path;        // without leading or trailing "/"
};

// Splits "scheme://user:password@host:port/path". Each of scheme, user, password and host is
// split off only when its separator ("://", ":", "@", "/") is present and the text before it
// holds nothing but letters, digits, "-" and "."; what is not split off stays in the path. The
// port is ":digits" at the end of the address (before an optional final "/") or, failing that,
// at the end of the host. False only for port digits that are not a port number (above 65535).
bool ParseUploadURL(std::string_view url, TUploadTarget& target);
