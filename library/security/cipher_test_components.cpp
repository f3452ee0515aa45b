/*
 * Runs one cipher operation on a component's string fields and reports timing and outcome through
 * the log. All four methods hand their work as a lambda to Timed, which is where their exceptions
 * are caught, so a failed cipher call does not reach the caller. AESTest chains its two steps
 * through toDecry, while DESTest leaves copying the logged result to the user.
 */
#include "library/security/cipher_test_components.h"

#include <chrono>
#include <optional>
#include <stdexcept>

#include "library/json/json_node.h"
#include "library/security/aes_util.h"
#include "library/security/des_util.h"
#include "platform/core/log.h"

namespace VelPlugin::Security {

PARKLINE_REGISTER_COMPONENT(DESTest, "DESTest", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(AESTest, "AESTest", Engine::Component) {}

void RegisterTypes() { Engine::Reflection::RegisterAll<DESTest, AESTest>(); }

namespace {

// Runs work, then logs "<what> took <n> ms: <result>"; the result text on success, else nothing.
template <class Work> std::optional<std::string> Timed(std::string_view what, Work work) {
  const auto start = std::chrono::steady_clock::now();
  try {
    std::string result = work();
    // The clock stops before the log line is built, so formatting and logging are not counted.
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    Engine::Log::Info(std::string(what) + " took " + std::to_string(took.count()) + " ms: " + result);
    return result;
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string(what) + " failed: " + e.what());
  }
  return std::nullopt;
}

} // namespace

void DESTest::Encrypt() {
  Timed("DESTest: enciphering", [&] { return DESUtil::Encrypt(toEncry, key, iv); });
}

void DESTest::Decrypt() {
  Timed("DESTest: deciphering", [&] { return DESUtil::Decrypt(toDecry, key, iv); });
}

void AESTest::Encrypt() {
  // The result is empty after a failure, so an earlier toDecry survives.
  if (auto result = Timed("AESTest: enciphering", [&] { return AESUtil::DefaultEncrypt(toEncry); }))
    toDecry = std::move(*result);
}

void AESTest::Decrypt() {
  Timed("AESTest: deciphering", [&] {
    // The JSON reader's error names what is wrong with the text.
    Data::Json::JObjectPtr parsed = Data::Json::JObject::Parse(AESUtil::DefaultDecrypt(toDecry));
    // Thrown inside the work, so Timed logs it like a cipher failure.
    if (!parsed) throw std::runtime_error("the deciphered text is no JSON object");
    return parsed->ToString();
  });
}

} // namespace VelPlugin::Security
