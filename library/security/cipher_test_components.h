#pragma once
// Two developer tools for trying the ciphers on texts typed into their fields: each call logs
// how long the operation took and its result. Nothing in the game uses them. A failure (bad
// key, text that does not decipher) is logged as an error and changes no field.

#include <string>

#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"

namespace VelPlugin::Security {

// DES with its own key and IV (8 ASCII characters each).
class DESTest : public Engine::Component {
public:
  std::string key;
  std::string iv;
  std::string toEncry; // the text to encipher
  std::string toDecry; // the Base64 text to decipher

  void Encrypt();
  void Decrypt();

  std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<DESTest>(*this); }
  DESTest() = default;
  DESTest(const DESTest&) = default;

  BOOST_DESCRIBE_CLASS(DESTest, (Engine::Component), (key, iv, toEncry, toDecry, Encrypt, Decrypt), (), ())
};
PARKLINE_REFLECT_DECLARE(DESTest);

// AES with the default key record. Encrypt keeps its result in toDecry; Decrypt reads its
// result as a JSON object (the enciphered texts it is meant for are JSON documents).
class AESTest : public Engine::Component {
public:
  std::string toEncry;
  std::string toDecry;

  void Encrypt();
  void Decrypt();

  std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<AESTest>(*this); }
  AESTest() = default;
  AESTest(const AESTest&) = default;

  BOOST_DESCRIBE_CLASS(AESTest, (Engine::Component), (toEncry, toDecry, Encrypt, Decrypt), (), ())
};
PARKLINE_REFLECT_DECLARE(AESTest);

// Registers both with the reflection registry.
void RegisterTypes();

} // namespace VelPlugin::Security
