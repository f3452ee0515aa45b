#pragma once
// Passwords, tokens and card numbers the account tests use. No log line of the suite may hold any
// of them (log_secrets_test.cpp scans the whole run's log).

#include <array>
#include <string_view>

namespace ClientTest::Secrets {

inline constexpr std::string_view kPassword = "S3cret-Pass-42";
inline constexpr std::string_view kServerPassword = "Echoed-Pw-77";
inline constexpr std::string_view kToken = "TOKEN-6f1e9a";
inline constexpr std::string_view kCardId = "110101199003077777";
inline constexpr std::string_view kCardName = "王小明";

inline constexpr std::array<std::string_view, 5> kAll = {kPassword, kServerPassword, kToken, kCardId,
                                                         kCardName};

} // namespace ClientTest::Secrets
